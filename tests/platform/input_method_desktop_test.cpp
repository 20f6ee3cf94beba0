// Where a run's typing switches the input method and where it is put back,
// against the recording desktop and a framework that logs into the same list.
#include "fake_desktop.h"
#include "platform/input_method_desktop.h"

#include <gtest/gtest.h>

namespace vimble {
namespace {

struct LoggingBus : InputMethodBus {
  QStringList* log;
  InputMethodState state{QStringLiteral("anthy"), true};
  explicit LoggingBus(QStringList* l) : log(l) {}
  QString name() const override { return QStringLiteral("ibus"); }
  std::optional<InputMethodState> read() override { return state; }
  bool converts(const InputMethodState& s) const override { return s.active; }
  bool pass_through(const InputMethodState&) override {
    log->append(QStringLiteral("im:off"));
    state.active = false;
    return true;
  }
  bool restore(const InputMethodState& saved) override {
    log->append(QStringLiteral("im:back ") + saved.engine);
    state = saved;
    return true;
  }
};

struct Rig {
  test::FakeDesktop fake;
  bool wanted = true;
  std::unique_ptr<InputMethodDesktop> desktop;
  Rig() {
    std::vector<std::unique_ptr<InputMethodBus>> buses;
    buses.push_back(std::make_unique<LoggingBus>(&fake.calls));
    desktop = std::make_unique<InputMethodDesktop>(fake, std::move(buses), [this] { return wanted; });
  }
};

TEST(InputMethodDesktop, SwitchesOncePerRunAndBackAtItsEnd) {
  Rig rig;
  rig.desktop->send_keys(QStringLiteral("abc"), true);
  rig.desktop->press_key(PressKey::Enter, KeyDirection::Down);
  rig.desktop->send_keys(QStringLiteral("xyz"), true);
  rig.desktop->release_all();
  EXPECT_EQ(rig.fake.actions(), (QStringList{"im:off", "keys:abc", "key:enter:down", "keys:xyz", "release", "im:back anthy"}));
}

// An ending signal comes while a long text lets events run: the input method
// comes back once the text has ended, not under its last keys.
TEST(InputMethodDesktop, AReleaseInsideATextRestoresAfterIt) {
  Rig rig;
  rig.fake.onTyping = [&rig](const QString&) { rig.desktop->release_all(); };
  rig.desktop->send_keys(QStringLiteral("long"), true);
  EXPECT_EQ(rig.fake.actions(), (QStringList{"im:off", "release", "keys:long", "im:back anthy"}));
}

TEST(InputMethodDesktop, InputMethodOffZeroLeavesItConverting) {
  Rig rig;
  rig.wanted = false;
  rig.desktop->send_keys(QStringLiteral("abc"), true);
  rig.desktop->release_all();
  EXPECT_EQ(rig.fake.actions(), (QStringList{"keys:abc", "release"}));
}

}  // namespace
}  // namespace vimble
