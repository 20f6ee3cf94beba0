// Which input method states typing saves, switches and gives back, against a
// framework that only records what it is asked.
#include "platform/binding_record.h"
#include "platform/input_method.h"

#include <gtest/gtest.h>

#include <map>

namespace vimble {
namespace {

// One framework's state as a daemon would hold it; "direct" is what
// pass_through leaves. Records every call.
struct FakeBus : InputMethodBus {
  QString busName;
  std::optional<InputMethodState> state;  // nothing: not running
  bool refuses = false;
  std::vector<QString>* calls;

  FakeBus(QString n, std::optional<InputMethodState> s, std::vector<QString>* log)
      : busName(std::move(n)), state(std::move(s)), calls(log) {}
  QString name() const override { return busName; }
  std::optional<InputMethodState> read() override { return state; }
  bool converts(const InputMethodState& s) const override { return s.active; }
  bool pass_through(const InputMethodState&) override {
    calls->push_back(busName + " off");
    if (refuses) return false;
    state = InputMethodState{QStringLiteral("direct"), false};
    return true;
  }
  bool restore(const InputMethodState& saved) override {
    calls->push_back(busName + " back " + saved.engine);
    state = saved;
    return true;
  }
};

struct Rig {
  std::vector<QString> calls;
  std::vector<std::vector<std::string>> kept;
  int settles = 0;
  FakeBus* ibus = nullptr;
  FakeBus* fcitx = nullptr;
  std::unique_ptr<InputMethodSwitch> sw;

  Rig(std::optional<InputMethodState> ibusState, std::optional<InputMethodState> fcitxState) {
    auto a = std::make_unique<FakeBus>(QStringLiteral("ibus"), ibusState, &calls);
    auto b = std::make_unique<FakeBus>(QStringLiteral("fcitx5"), fcitxState, &calls);
    ibus = a.get();
    fcitx = b.get();
    std::vector<std::unique_ptr<InputMethodBus>> buses;
    buses.push_back(std::move(a));
    buses.push_back(std::move(b));
    sw = std::make_unique<InputMethodSwitch>(std::move(buses), [this](const std::vector<std::string>& l) {
      kept.push_back(l);
    }, [this] { ++settles; });
  }
};

const InputMethodState kAnthyOn{QStringLiteral("anthy"), true};
const InputMethodState kAnthyOff{QStringLiteral("anthy"), false};

TEST(InputMethodSwitch, SwitchesWhatConvertsAndGivesExactlyThatBack) {
  struct Case {
    const char* name;
    std::optional<InputMethodState> ibus, fcitx;
    std::vector<QString> calls;  // pass_through twice, then restore twice
  };
  const Case cases[] = {
      {"neither runs", std::nullopt, std::nullopt, {}},
      {"ibus converting", kAnthyOn, std::nullopt, {"ibus off", "ibus back anthy"}},
      {"fcitx5 converting", std::nullopt, kAnthyOn, {"fcitx5 off", "fcitx5 back anthy"}},
      {"fcitx5 runs but is off", std::nullopt, kAnthyOff, {}},
      {"both converting", kAnthyOn, kAnthyOn, {"ibus off", "fcitx5 off", "ibus back anthy", "fcitx5 back anthy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.ibus, c.fcitx);
    rig.sw->pass_through();
    rig.sw->pass_through();  // once per run: the second costs nothing
    rig.sw->restore();
    rig.sw->restore();
    EXPECT_EQ(rig.calls, c.calls);
    // The focused program settles once, and only when some framework runs.
    EXPECT_EQ(rig.settles, c.ibus || c.fcitx ? 1 : 0);
    EXPECT_EQ(rig.ibus->state, c.ibus);
    EXPECT_EQ(rig.fcitx->state, c.fcitx);
    if (!c.calls.empty()) {
      // Recorded before the switch, emptied once given back.
      ASSERT_FALSE(rig.kept.empty());
      EXPECT_FALSE(rig.kept.front().empty());
      EXPECT_TRUE(rig.kept.back().empty());
    } else {
      EXPECT_TRUE(rig.kept.empty());
    }
  }
}

TEST(InputMethodSwitch, ARefusedSwitchIsNotRecordedNorRestored) {
  Rig rig(kAnthyOn, std::nullopt);
  rig.ibus->refuses = true;
  rig.sw->pass_through();
  rig.sw->restore();
  EXPECT_EQ(rig.calls, std::vector<QString>{"ibus off"});
  ASSERT_FALSE(rig.kept.empty());
  EXPECT_TRUE(rig.kept.back().empty());
}

TEST(InputMethodSwitch, WhatACrashedVimbleLeftGoesBackUnlessTheUserChangedIt) {
  struct Case {
    const char* name;
    std::optional<InputMethodState> now;
    std::vector<QString> calls;
  };
  const Case cases[] = {
      {"still passing through", InputMethodState{QStringLiteral("direct"), false}, {"ibus back anthy"}},
      {"the user switched it on again", InputMethodState{QStringLiteral("mozc"), true}, {}},
      {"not running any more", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.now, std::nullopt);
    rig.sw->restore_left({format_input_method_note(QStringLiteral("ibus"), kAnthyOn), "garbage"});
    EXPECT_EQ(rig.calls, c.calls);
  }
}

TEST(InputMethodNote, RoundTripsThroughTheBindingRecord) {
  const InputMethodState odd{QStringLiteral("xkb:jp::jpn with spaces"), false};
  BindingRecord r;
  r.pid = 7;
  r.host = "h";
  r.inputMethod = {format_input_method_note(QStringLiteral("ibus"), kAnthyOn),
                   format_input_method_note(QStringLiteral("fcitx5"), odd)};
  EXPECT_FALSE(r.empty());
  const auto back = parse_binding_record(format_binding_record(r));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, r);
  EXPECT_EQ(parse_input_method_note(back->inputMethod[0]), (InputMethodNote{QStringLiteral("ibus"), kAnthyOn}));
  EXPECT_EQ(parse_input_method_note(back->inputMethod[1]), (InputMethodNote{QStringLiteral("fcitx5"), odd}));
  for (const char* bad : {"", "ibus", "ibus 2 anthy", "ibus1 anthy", " 1 anthy"})
    EXPECT_FALSE(parse_input_method_note(bad)) << bad;
}

}  // namespace
}  // namespace vimble
