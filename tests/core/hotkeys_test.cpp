#include "core/command_file.h"
#include "core/hotkeys.h"
#include "core/recent.h"
#include "core/settings.h"
#include "core/unsaved_set.h"
#include "test_util.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace vimble {
namespace {

using test::Folder;
using test::RecordingDialogs;

TEST(Hotkeys, CombinationsAreReadInAnyOrderAndWrittenInOne) {
  const struct {
    const char* written;
    const char* normal;  // "" when it is no combination
  } cases[] = {
      {"Ctrl+Alt+1", "Ctrl+Alt+1"},     {"alt+CONTROL+1", "Ctrl+Alt+1"}, {"Meta+F5", "Super+F5"},
      {"Win+Shift+F5", "Shift+Super+F5"}, {"Shift+Pause", "Shift+Pause"}, {" Ctrl + A ", "Ctrl+A"},
      {"Ctrl++", "Ctrl++"},             {"+", "+"},                    {"Ctrl+,", "Ctrl+,"},
      {"F12", "F12"},                   {"", ""},                      {"Ctrl+", ""},
      {"Hyper+1", ""},                  {"Ctrl+Alt", "Ctrl+Alt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normal_combination(QString::fromUtf8(c.written)), QString::fromUtf8(c.normal)) << c.written;
}

// Each command file has its own hotkeys, kept by its full path; a set with no
// file keeps them only while it runs.
TEST(Hotkeys, EachCommandFileHasItsOwn) {
  Folder f;
  new_command_set(f.state);
  recent_add(f.state, QStringLiteral("a.vmb"));
  set_slot_hotkey(f.state, 0, QStringLiteral("alt+ctrl+1"));
  set_slot_hotkey(f.state, 4, QStringLiteral("Super+F5"));
  EXPECT_EQ(hotkey_file_key(f.state), f.path(QStringLiteral("a.vmb")));
  EXPECT_EQ(slot_hotkey(f.state, 0), QStringLiteral("Ctrl+Alt+1"));
  EXPECT_EQ(slot_with_hotkey(f.state, QStringLiteral("Ctrl+Alt+1"), 3), 0);
  EXPECT_EQ(slot_with_hotkey(f.state, QStringLiteral("Ctrl+Alt+1"), 0), -1);

  recent_add(f.state, QStringLiteral("/elsewhere/b.vmb"));
  EXPECT_TRUE(current_hotkeys(f.state).empty());
  set_slot_hotkey(f.state, 0, QStringLiteral("Ctrl+Alt+1"));  // the same keys, another set
  set_slot_hotkey(f.state, 0, QString());
  EXPECT_EQ(f.state.hotkeys.count(QStringLiteral("/elsewhere/b.vmb")), 0u);
  recent_mark(f.state, 2);
  EXPECT_EQ(slot_hotkey(f.state, 4), QStringLiteral("Super+F5"));
}

// Written with the settings and read back by the next start: text as it was,
// a comma in it included; an unsaved set's keys are not written.
TEST(Hotkeys, TheSettingsStoreKeepsThem) {
  Folder f;
  f.state.appName = QStringLiteral("t_hotkeys");
  f.state.hotkeys = {{f.path(QStringLiteral("a.vmb")), {{0, QStringLiteral("Ctrl+Alt+1")}, {19, QStringLiteral("Ctrl+,")}}},
                     {QStringLiteral("/x/日本語.vmb"), {{2, QStringLiteral("Shift+Pause")}}},
                     {QString(), {{1, QStringLiteral("F9")}}}};
  setting_write(f.state);
  AppState next;
  next.programFolder = f.state.programFolder;
  next.appName = f.state.appName;
  setting_read(next);
  HotkeyStore expected = f.state.hotkeys;
  expected.erase(QString());
  EXPECT_EQ(next.hotkeys, expected);
  // Fewer files later: none of the old entries stays behind.
  f.state.hotkeys.erase(QStringLiteral("/x/日本語.vmb"));
  setting_write(f.state);
  setting_read(next);
  EXPECT_EQ(next.hotkeys.size(), 1u);
}

// A set saved under a name takes its hotkeys along: an unsaved set hands
// them over, a saved one gives the new file a copy.
TEST(Hotkeys, SavingUnderANameTakesThemAlong) {
  Folder f;
  new_command_set(f.state);
  f.state.commandSlots[0].name = QStringLiteral("one");
  set_slot_hotkey(f.state, 0, QStringLiteral("Ctrl+Alt+1"));
  RecordingDialogs d;
  d.inputs = {QStringLiteral("first")};
  ASSERT_TRUE(save_command_set(f.state, d));
  EXPECT_EQ(slot_hotkey(f.state, 0), QStringLiteral("Ctrl+Alt+1"));
  EXPECT_EQ(f.state.hotkeys.count(QString()), 0u);
  d.inputs = {QStringLiteral("second")};
  ASSERT_TRUE(save_command_set(f.state, d));
  EXPECT_EQ(hotkey_file_key(f.state), f.path(QStringLiteral("second.vmb")));
  EXPECT_EQ(slot_hotkey(f.state, 0), QStringLiteral("Ctrl+Alt+1"));
  EXPECT_EQ(f.state.hotkeys.count(f.path(QStringLiteral("first.vmb"))), 1u);
}

}  // namespace
}  // namespace vimble
