#include "core/hotkeys.h"
#include "panel/hotkey_binding.h"
#include "panel/slot_commands.h"

#include "fake_desktop.h"
#include "fake_panel.h"

#include <gtest/gtest.h>

namespace vimble {
namespace {

// Five slots, "Hello" twice; buttons 0-3 show slots 0-3 (button 4 is a plain
// key), the program button and STOP are 10 and 21; slot 4 has no button.
struct SlotPanel {
  AppState state;
  test::FakePanel panel;
  SlotPanel() {
    const char* names[] = {"Hello", "日本語", "Hello", "", "hidden"};
    for (int s = 0; s < 5; ++s) {
      CommandSlot slot;
      slot.name = QString::fromUtf8(names[s]);
      state.commandSlots.push_back(slot);
      KeyEntry row;
      row.codes[0] = QStringLiteral("pRoFiLe");
      row.codes[1] = QString::number(s);
      state.keyTable.push_back(row);
    }
    KeyEntry plain;
    plain.codes[0] = QStringLiteral("{TAB}");
    state.keyTable.push_back(plain);
    for (int n = 0; n < 4; ++n) panel.tags[n] = QString::number(n);
    panel.tags[4] = QStringLiteral("5");
    state.settings.recentFiles[0] = QStringLiteral("/sets/a.vmb");
    state.recentIndex = 0;
  }
};

TEST(SlotCommands, RequestsFromTheCommandLine) {
  SlotPanel p;
  set_slot_hotkey(p.state, 1, QStringLiteral("Ctrl+Alt+2"));
  std::vector<int> pressed;
  int stops = 0;
  bool busy = false;
  RemoteActions actions;
  actions.press = [&](int n, QString* why) {
    if (busy) *why = QStringLiteral("busy");
    else pressed.push_back(n);
    return !busy;
  };
  actions.stop = [&] { ++stops; };
  const struct {
    const char* request;
    int code;
    const char* text;
    int button;  // pressed, or -1
  } cases[] = {
      {"press 2", 0, "", 1},
      {"press Hello", 0, "", 0},  // the first slot of that name
      {"press 日本語", 0, "", 1},
      {"press 4", 0, "", 3},
      {"press 5", 2, "no slot 5 on the panel", -1},  // the slot has no button
      {"press 0", 2, "no slot 0 on the panel", -1},
      {"press hidden", 2, "no slot named \"hidden\" on the panel", -1},
      {"press ", 2, "no slot named \"\" on the panel", -1},  // an empty name is no slot's
      {"list", 0, "1\tHello\t\n2\t日本語\tCtrl+Alt+2\n3\tHello\t\n4\t\t\n", -1},
      {"stop", 0, "", -1},
      {"frobnicate now", 2, "this Vimble does not understand \"frobnicate\"", -1},
  };
  for (const auto& c : cases) {
    pressed.clear();
    const RemoteAnswer a = answer_request(QString::fromUtf8(c.request), p.state, p.panel, actions);
    EXPECT_EQ(a.code, c.code) << c.request;
    EXPECT_EQ(a.text, QString::fromUtf8(c.text)) << c.request;
    EXPECT_EQ(pressed, c.button < 0 ? std::vector<int>{} : std::vector<int>{c.button}) << c.request;
  }
  EXPECT_EQ(stops, 1);
  busy = true;
  const RemoteAnswer refused = answer_request(QStringLiteral("press 1"), p.state, p.panel, actions);
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.text, QStringLiteral("busy"));
}

TEST(HotkeyBindingTest, GrabsWhatChangedAndRunsTheSlot) {
  SlotPanel p;
  test::FakeDesktop desktop;
  std::vector<int> ran;
  HotkeyBinding binding(p.state, desktop, [&](int slot) { ran.push_back(slot); });
  set_slot_hotkey(p.state, 0, QStringLiteral("Ctrl+Alt+1"));
  set_slot_hotkey(p.state, 2, QStringLiteral("Super+F5"));
  set_slot_hotkey(p.state, 40, QStringLiteral("F9"));  // past the set's slots
  binding.update();
  EXPECT_EQ(desktop.calls, (QStringList{QStringLiteral("hotkey:0:Ctrl+Alt+1"), QStringLiteral("hotkey:2:Super+F5")}));
  desktop.hotkeys.at(2)();
  EXPECT_EQ(ran, std::vector<int>{2});

  // Only the change is grabbed again; another file's set has its own keys.
  desktop.calls.clear();
  set_slot_hotkey(p.state, 2, QStringLiteral("Super+F6"));
  binding.update();
  EXPECT_EQ(desktop.calls, (QStringList{QStringLiteral("hotkey:2:"), QStringLiteral("hotkey:2:Super+F6")}));
  desktop.calls.clear();
  p.state.settings.recentFiles[1] = QStringLiteral("/sets/b.vmb");
  p.state.recentIndex = 1;
  binding.update();
  EXPECT_EQ(desktop.calls, (QStringList{QStringLiteral("hotkey:0:"), QStringLiteral("hotkey:2:")}));
  EXPECT_TRUE(desktop.hotkeys.empty());
}

TEST(HotkeyBindingTest, ACheckNamesWhatStandsInTheWay) {
  SlotPanel p;
  test::FakeDesktop desktop;
  desktop.heldElsewhere = {QStringLiteral("Ctrl+Alt+9")};
  HotkeyBinding binding(p.state, desktop, [](int) {});
  set_slot_hotkey(p.state, 1, QStringLiteral("Ctrl+Alt+2"));
  binding.update();
  QString message;
  EXPECT_FALSE(binding.check(0, QStringLiteral("ctrl+alt+2"), &message));
  EXPECT_EQ(message, QStringLiteral("ホットキー「Ctrl+Alt+2」はすでに「日本語」（2番）に設定されています。"));
  EXPECT_FALSE(binding.check(0, QStringLiteral("Ctrl+Alt+9"), &message));
  EXPECT_EQ(message, QStringLiteral("ホットキー「Ctrl+Alt+9」は使えません。\rCtrl+Alt+9 is grabbed by another program"));
  EXPECT_TRUE(binding.check(1, QStringLiteral("Ctrl+Alt+2"), &message));  // its own
  desktop.calls.clear();
  EXPECT_TRUE(binding.check(0, QStringLiteral("Ctrl+Alt+3"), &message));
  // Tried and given back: the slot takes it once the editor stores it.
  EXPECT_EQ(desktop.calls.size(), 2);
  EXPECT_EQ(desktop.calls.back(), QStringLiteral("hotkey:%1:").arg(1 << 30));
  EXPECT_EQ(desktop.hotkeys.size(), 1u);
}

}  // namespace
}  // namespace vimble
