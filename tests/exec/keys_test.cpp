#include "exec_fixture.h"

namespace vimble::test {
namespace {

// ---- send_with_raw_specials

struct TabCase {
  QString keys;
  QStringList expected;
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.keys.toStdString(); }

class SendTab : public ExecTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(SendTab, SplitsSpecialKeysIntoRawEvents) {
  interp->send_with_raw_specials(GetParam().keys);
  EXPECT_EQ(desktop.actions(), GetParam().expected);
}

const QStringList kTab{"key:tab:down", "key:tab:up"};
const QStringList kEnter{"key:enter:down", "key:enter:up"};
const QStringList kShiftTab{"key:shift:down", "key:tab:down", "key:shift:up", "key:tab:up"};

INSTANTIATE_TEST_SUITE_P(
    Keys, SendTab,
    ::testing::Values(TabCase{"{TAB}abc", kTab + QStringList{"keys:abc"}},
                      TabCase{"abc{ENTER}def", QStringList{"keys:abc"} + kEnter + QStringList{"keys:def"}},
                      TabCase{"{tab}", kTab}, TabCase{"{TAB}{TAB}", kTab + kTab},
                      TabCase{"{BS}", kShiftTab}, TabCase{"{BACKSPACE}", kShiftTab}, TabCase{"x{bksp}", QStringList{"keys:x"} + kShiftTab},
                      TabCase{"{WINDOWS}", {"key:ctrl:down", "key:escape:down", "key:ctrl:up", "key:escape:up"}},
                      TabCase{"^c%f+(abc){F4}", {"keys:^c%f+(abc){F4}"}},
                      TabCase{"{TAB 3}", {"keys:{TAB 3}"}}, TabCase{"", {}}));

TEST_F(ExecTest, SendTabIgnoresEmptySpecialKeys) {
  state.specialKeys = {};
  interp->send_with_raw_specials(QStringLiteral("a{TAB}"));
  EXPECT_EQ(desktop.actions(), QStringList{"keys:a{TAB}"});
}

// ---- perform_key_text and the target

TEST_F(ExecTest, KeyTextActivatesTheTargetOnce) {
  with_target();
  state.targetActivated = 0;
  EXPECT_EQ(interp->perform_key_text(QStringLiteral("a")), 0);
  EXPECT_EQ(interp->perform_key_text(QStringLiteral("b")), 0);
  EXPECT_EQ(desktop.actions(), (QStringList{"activate:42", "keys:a", "keys:b"}));
  EXPECT_EQ(state.targetActivated, 1);
}

TEST_F(ExecTest, TargetGoneKeyTextFailsWaitsAndMouseStillRun) {
  state.targetTaskId = 42;  // ended
  state.settings.mouseMoveWait = state.settings.mouseClickWait = state.settings.mouseDoubleClickWait = 0;
  EXPECT_EQ(interp->perform_key_text(QStringLiteral("abc")), 1);
  EXPECT_EQ(state.targetTaskId, 0);
  EXPECT_EQ(state.targetActivated, 0);
  EXPECT_EQ(interp->perform_key_text(QStringLiteral("{TIMER 2}")), 0);
  EXPECT_EQ(timers.now, 2000);
  EXPECT_EQ(interp->perform_key_text(QStringLiteral("mouse:L:100:200")), 0);
  EXPECT_EQ(desktop.actions(), (QStringList{"activate:42", "mouse:move:100:200", "mouse:left-down:100:200",
                                            "mouse:left-up:100:200"}));
}

TEST_F(ExecTest, RunKeyEndsAtOnceWhenTheTargetIsGone) {
  state.targetTaskId = 42;
  const int k = add_key({"a", "b"});
  EXPECT_EQ(interp->run_key(k), 0);
  EXPECT_EQ(desktop.calls, QStringList{"activate:42"});  // no second try, no events
}

// ---- timed waits

struct TimerCase {
  QString key;
  qint64 total;
  std::vector<qint64> ticks;
};

void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.key.toStdString(); }

class TimedWait : public ExecTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimedWait, WaitsByMinuteTicks) {
  std::vector<qint64> ticks;
  QObject::connect(&timers, &RunTimers::wait_tick, [&] { ticks.push_back(timers.now); });
  EXPECT_EQ(interp->perform_key_text(GetParam().key), 0);
  EXPECT_EQ(timers.now, GetParam().total);
  EXPECT_EQ(ticks, GetParam().ticks);
  EXPECT_EQ(state.timerMinutes, 0);
  EXPECT_FALSE(timers.is_active(RunTimers::WaitTimer));
  EXPECT_FALSE(timers.stuck);
  EXPECT_TRUE(desktop.actions().isEmpty());  // a wait needs no target
}

INSTANTIATE_TEST_SUITE_P(
    Waits, TimedWait,
    ::testing::Values(TimerCase{"{TIMER 5}", 5000, {5000}}, TimerCase{"{TIMER 60}", 60000, {60000}},
                      TimerCase{"{TIMER 90}", 90000, {30000, 90000}},
                      TimerCase{"{TIMER 120}", 120000, {60000, 120000}}, TimerCase{"{timer 3}", 3000, {3000}},
                      TimerCase{"{TIMER 5", 1000, {1000}}, TimerCase{"xTIMER 2}", 2000, {2000}},
                      TimerCase{"{ＴＩＭＥＲ 2}", 2000, {2000}}, TimerCase{"{TIMER}", 0, {}},
                      TimerCase{"{TIMER -4}", 0, {}}, TimerCase{"{TIMER 7.5}", 8000, {8000}}));

TEST_F(ExecTest, LongestWaitHasTwoHundredFiftyFiveTicks) {
  int ticks = 0;
  QObject::connect(&timers, &RunTimers::wait_tick, [&] { ++ticks; });
  interp->perform_key_text(QStringLiteral("{TIMER 15300}"));
  EXPECT_EQ(ticks, 255);
  EXPECT_EQ(timers.now, 15300000);
  interp->perform_key_text(QStringLiteral("{TIMER 99999}"));  // held at the longest wait
  EXPECT_EQ(timers.now, 2 * 15300000);
}

// ---- mouse

struct MouseCase {
  QString text;
  QStringList expected;  // "action:x:y@ms"
  qint64 end;
};

void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.text.toStdString(); }

class MouseText : public ExecTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseText, EventsAndWaits) {
  EXPECT_EQ(interp->perform_key_text(GetParam().text), 0);
  QStringList got;
  for (const QString& a : desktop.timed_actions()) got << a.mid(QStringLiteral("mouse:").size());
  EXPECT_EQ(got, GetParam().expected);
  EXPECT_EQ(timers.now, GetParam().end);
  EXPECT_FALSE(timers.stuck);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MouseText,
    ::testing::Values(
        MouseCase{"Mouse:L:0:0", {"move:0:0@0", "left-down:0:0@500", "left-up:0:0@500"}, 1000},
        MouseCase{"Mouse:LL:100:100",
                  {"move:100:100@0", "left-down:100:100@500", "left-up:100:100@500", "left-down:100:100@520", "left-up:100:100@520"},
                  1020},
        MouseCase{"Mouse:X:100:100", {"move:100:100@0"}, 500},
        MouseCase{"mouse:l:1:1", {"move:1:1@0"}, 500},
        MouseCase{"MOUSE:R:1:1", {"move:1:1@0", "right-down:1:1@500", "right-up:1:1@500"}, 1000},
        MouseCase{"Mouse:M:7:8", {"move:7:8@0", "middle-down:7:8@500", "middle-up:7:8@500"}, 1000},
        MouseCase{"Mouse:L:6400:13107:RR:32768:0",
                  {"move:6400:13107@0", "left-down:6400:13107@500", "left-up:6400:13107@500", "move:32768:0@1000",
                   "right-down:32768:0@1500", "right-up:32768:0@1500", "right-down:32768:0@1520", "right-up:32768:0@1520"},
                  2020},
        // Malformed texts: the readable actions run, the rest is skipped.
        MouseCase{"Mouse", {}, 0}, MouseCase{"Mouse:", {}, 0}, MouseCase{"Mouse:L:1", {}, 0},
        MouseCase{"Mouse:L:1:2:", {"move:1:2@0", "left-down:1:2@500", "left-up:1:2@500"}, 1000},
        MouseCase{"Mouse:L::5:R:1:1", {"move:1:1@0", "right-down:1:1@500", "right-up:1:1@500"}, 1000},
        MouseCase{"Mouse:L:1:2:R:3", {"move:1:2@0", "left-down:1:2@500", "left-up:1:2@500"}, 1000},
        MouseCase{"Mouse:L:70000:-5", {"move:65535:0@0", "left-down:65535:0@500", "left-up:65535:0@500"}, 1000},
        MouseCase{"Mouse:L:12abc:9", {"move:12:9@0", "left-down:12:9@500", "left-up:12:9@500"}, 1000}));

TEST_F(ExecTest, MouseWithoutWaitsClicksAtOnce) {
  state.settings.mouseMoveWait = state.settings.mouseClickWait = state.settings.mouseDoubleClickWait = 0;
  interp->perform_key_text(QStringLiteral("Mouse:LL:5:5"));
  EXPECT_EQ(desktop.timed_actions(), (QStringList{"mouse:move:5:5@0", "mouse:left-down:5:5@0", "mouse:left-up:5:5@0",
                                                 "mouse:left-down:5:5@0", "mouse:left-up:5:5@0"}));
  EXPECT_EQ(timers.waits, 1);  // only the empty double-click wait
}

TEST_F(ExecTest, MouseWaitsLeavePointerTimerInterval) {
  // The balloon timer keeps the last wait as its interval.
  interp->perform_key_text(QStringLiteral("Mouse:L:5:5"));
  EXPECT_EQ(timers.interval(RunTimers::PointerTimer), 500);
}

TEST_F(ExecTest, PointerTimerTickReachesListeners) {
  int hidden = 0;
  QObject::connect(&timers, &RunTimers::pointer_tick, [&] { ++hidden; });
  interp->perform_key_text(QStringLiteral("Mouse:L:5:5"));
  EXPECT_EQ(hidden, 2);  // the move wait and the click wait (the double-click timer was restarted)
}

}  // namespace
}  // namespace vimble::test
