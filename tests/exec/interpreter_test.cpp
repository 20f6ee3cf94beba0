#include "exec_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFile>

#include <cstring>
#include <utility>

namespace vimble::test {
namespace {

// ---- code words and their argument positions

struct DispatchCase {
  const char* label;
  std::vector<QString> codes;
  QStringList expected;
};

void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.label; }

class Dispatch : public ExecTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, RunsCodesLeftToRight) {
  const auto& c = GetParam();
  with_target();
  state.runState.fileNamePrefix = QStringLiteral("p");
  state.commandSlots[0].text = QStringLiteral("slot0");
  KeyEntry e;
  for (size_t i = 0; i < c.codes.size(); ++i) e.codes[i] = c.codes[i];
  state.keyTable.push_back(e);
  EXPECT_EQ(interp->run_key(0), 0);
  EXPECT_EQ(sent(), c.expected);
}

const QString kTabDown = QStringLiteral("key:tab:down"), kTabUp = QStringLiteral("key:tab:up");
const QString kEnterDown = QStringLiteral("key:enter:down"), kEnterUp = QStringLiteral("key:enter:up");

INSTANTIATE_TEST_SUITE_P(
    Codes, Dispatch,
    ::testing::Values(
        DispatchCase{"KanmaConsumesItsArgument", {"kAnMa", "{ENTER}"}, {"keys:,"}},
        DispatchCase{"CaseIgnored", {"KANMA", "x", "abc"}, {"keys:,", "keys:abc"}},
        DispatchCase{"FullWidthWord", {"ｋＡｎＭａ", "x"}, {"keys:,"}},
        DispatchCase{"FileNameTakesNoArgument", {"FiLeNaMe", "{ENTER}"}, {"keys:p000001", kEnterDown, kEnterUp}},
        DispatchCase{"EmptyCodesPassedOver", {"", "a", "", "b"}, {"keys:a", "keys:b"}},
        DispatchCase{"KeyTextWithTab", {"abc{TAB}"}, {"keys:abc", kTabDown, kTabUp}},
        DispatchCase{"WordInLastPositionGetsEmptyArgument", {"", "", "", "", "a", "kAnMa"}, {"keys:a", "keys:,"}},
        DispatchCase{"TextInLastPositionReadsSlotZero", {"", "", "", "", "", "tExT"}, {"keys:slot0"}},
        DispatchCase{"TextOfSlot", {"tExT", "0"}, {"keys:slot0"}},
        DispatchCase{"TextIndexByLeadingNumber", {"tExT", " 0abc"}, {"keys:slot0"}},
        DispatchCase{"TextIndexOutsideSlots", {"tExT", "20", "z"}, {"keys:z"}},
        DispatchCase{"TextNegativeIndex", {"tExT", "-1", "z"}, {"keys:z"}},
        DispatchCase{"ContinuousInOneEntry", {"rEnZoKuS", "", "a", "bc", "rEnZoKuE", ""}, {"keys:a(bc)"}},
        DispatchCase{"StopEndsTheEntry", {"sToP", "abc"}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ExecTest, KeyIndexOutsideTheTableRunsNothing) {
  with_target();
  EXPECT_EQ(interp->run_key(5), 0);
  EXPECT_EQ(interp->run_key(-3), 0);
  EXPECT_TRUE(sent().isEmpty());
}

// ---- slots, passes and results

TEST_F(ExecTest, RepeatAndCountDecidePasses) {
  with_target();
  const int a = add_key({"a"});
  const int profile = add_key({"pRoFiLe", "0"});
  struct Case {
    uint8_t repeat;
    int16_t count;
    int runs;
  } cases[] = {{1, 3, 3}, {1, 0, 1}, {1, 1, 1}, {0, 5, 1}, {1, -2, 1}};
  for (const auto& c : cases) {
    desktop.calls.clear();
    set_slot(0, {a, a}, c.repeat, c.count);
    interp->run_key(profile);
    EXPECT_EQ(sent().size(), 2 * c.runs) << int(c.repeat) << " " << c.count;
  }
}

TEST_F(ExecTest, SequenceReadsIndexesAndSkipsBadSteps) {
  with_target();
  const int a = add_key({"a"});
  const int b = add_key({"b"});
  const int profile = add_key({"pRoFiLe", "0"});
  struct Case {
    QString keys;
    QStringList expected;
  } cases[] = {
      {QStringLiteral("(%1)A,(9999)B").arg(a), {"keys:a"}},
      {QStringLiteral("(%1)A,(%2)B").arg(a).arg(b), {"keys:a", "keys:b"}},
      {QStringLiteral("( %1x)A").arg(b), {"keys:b"}},  // leading-number rule
      {QStringLiteral("(%1)A,no paren").arg(a), {"keys:a"}},
      {QString(), {}},
      {QStringLiteral("garbage"), {}},
  };
  for (const auto& c : cases) {
    desktop.calls.clear();
    state.commandSlots[0].keys = c.keys;
    interp->run_key(profile);
    EXPECT_EQ(sent(), c.expected) << c.keys.toStdString();
  }
}

TEST_F(ExecTest, SlotResultIsTheLastStepsResult) {
  with_target();
  files.names = {"f1", "f2", "f3"};
  files.loaded = true;
  files.selected = {0, 2};
  const int next = add_key({"fIleSeLeCtNeXt"});
  const int a = add_key({"a"});
  const int profile = add_key({"pRoFiLe", "0"});
  set_slot(0, {next});
  EXPECT_EQ(interp->run_key(profile), 1);
  EXPECT_EQ(interp->run_key(profile), -1);
  EXPECT_EQ(interp->run_key(profile), 0);  // nothing left: the result stays 0
  set_slot(0, {next, a});
  EXPECT_EQ(interp->run_key(profile), 0);  // a later step stores its 0
}

TEST_F(ExecTest, ProfileSetsCurrentSlotAndReactivatesTarget) {
  with_target();
  const int a = add_key({"a"});
  const int profile = add_key({"pRoFiLe", "3"});
  set_slot(3, {a, a});
  interp->run_key(profile);
  EXPECT_EQ(state.currentSlot, 3);
  EXPECT_EQ(desktop.actions(), (QStringList{"activate:42", "keys:a", "keys:a"}));
}

// ---- nesting bound

TEST_F(ExecTest, SlotThatRunsItselfStopsAtTheDepthBound) {
  with_target();
  const int a = add_key({"a"});
  const int self = bind_button(0, {"pRoFiLe", "0"});
  set_slot(0, {a, self, a});
  state.commandSlots[0].name = QStringLiteral("loop");
  static int warnings;
  warnings = 0;
  auto old = qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
    if (t == QtWarningMsg && m.contains(QLatin1String("loop"))) ++warnings;
  });
  interp->click(0);
  qInstallMessageHandler(old);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(sent().count("keys:a"), Interpreter::kMaxDepth);
  EXPECT_EQ(state.stopRequested, 1);
  EXPECT_TRUE(panel.is_enabled(0));
  EXPECT_FALSE(panel.is_enabled(panel.stopIndex));
  EXPECT_EQ(desktop.actions().last(), "release");

  // The next click runs normally again.
  set_slot(0, {a});
  desktop.calls.clear();
  interp->click(0);
  EXPECT_EQ(sent(), QStringList{"keys:a"});
}

TEST_F(ExecTest, DepthBoundOutsideAClickDoesNotBlockLaterClicks) {
  with_target();
  const int self = add_key({"pRoFiLe", "0"});
  set_slot(0, {self});
  interp->run_key(self);
  EXPECT_EQ(state.stopRequested, 1);
  bind_button(1, {"a"});
  interp->click(1);
  EXPECT_EQ(sent(), QStringList{"keys:a"});
}

TEST_F(ExecTest, CommandTextThatClicksItselfIsBounded) {
  with_target();
  const int a = add_key({"a"});
  const int text = add_key({"tExT", "0"});
  bind_button(0, {"pRoFiLe", "0"});
  set_slot(0, {a, text});
  state.commandSlots[0].text = QStringLiteral("ｺﾏﾝﾄﾞ:1,1");
  interp->click(0);
  // Without the bound this doubles at every level; it must stay linear.
  EXPECT_LE(sent().count("keys:a"), 2 * Interpreter::kMaxDepth);
  EXPECT_EQ(state.stopRequested, 1);
}

// ---- command texts

struct CommandTextCase {
  QString text;
  QStringList expected;
};

void PrintTo(const CommandTextCase& c, std::ostream* os) { *os << c.text.toStdString(); }

class CommandText : public ExecTest, public ::testing::WithParamInterface<CommandTextCase> {};

TEST_P(CommandText, ClicksButtons) {
  with_target();
  for (int n = 0; n < panel.count; ++n)
    if (n != panel.program && n != panel.stopIndex) bind_button(n, {QStringLiteral("b%1").arg(n)});
  const int t = add_key({"tExT", "5"});
  state.commandSlots[5].text = GetParam().text;
  interp->run_key(t);
  EXPECT_EQ(sent(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CommandText,
    ::testing::Values(CommandTextCase{QStringLiteral("ｺﾏﾝﾄﾞ:1,12"), {"keys:b0", "keys:b12"}},
                      CommandTextCase{QStringLiteral("ｺﾏﾝﾄﾞ:1,,2"), {"keys:b0"}},
                      CommandTextCase{QStringLiteral("ｺﾏﾝﾄﾞ:0,21"), {}},
                      CommandTextCase{QStringLiteral("コマンド:1,2"), {"keys:b0", "keys:b1"}},
                      CommandTextCase{QStringLiteral("こまんど：１０，１１"), {"keys:b9", "keys:b11"}},
                      CommandTextCase{QStringLiteral("ｺﾏﾝﾄﾞ:20, 3abc"), {"keys:b20", "keys:b2"}},
                      CommandTextCase{QStringLiteral("ｺﾏﾝﾄﾞ"), {"keys:ｺﾏﾝﾄﾞ"}},
                      CommandTextCase{QStringLiteral("ｺﾏﾝﾄﾞ:"), {}}));

TEST_F(ExecTest, CommandTextClickRunsAfterAStop) {
  // A click made by a command text resets the stop and runs normally.
  with_target();
  bind_button(0, {"b0"});
  const int t = add_key({"tExT", "0"});
  state.commandSlots[0].text = QStringLiteral("ｺﾏﾝﾄﾞ:1");
  interp->run_key(t);
  EXPECT_EQ(sent(), QStringList{"keys:b0"});
}

// ---- continuous-key mode

TEST_F(ExecTest, ContinuousModeWrapsCollectedKeys) {
  with_target();
  const int s = add_key({"rEnZoKuS"});
  const int e = add_key({"rEnZoKuE"});
  const int plus = add_key({"+"});
  const int abc = add_key({"abc"});
  const int ab = add_key({"ab"});
  const int profile = add_key({"pRoFiLe", "0"});
  set_slot(0, {s, plus, abc, e});
  interp->run_key(profile);
  EXPECT_EQ(sent(), QStringList{"keys:+(abc)"});
  desktop.calls.clear();
  set_slot(0, {s, ab, e});
  interp->run_key(profile);
  EXPECT_EQ(sent(), QStringList{"keys:ab"});
  EXPECT_EQ(state.runState.continuous, 0);
  EXPECT_TRUE(state.runState.continuousKeys.isEmpty());
}

TEST_F(ExecTest, ContinuousModeSurvivesARunAndATargetLoss) {
  with_target();
  const int s = add_key({"rEnZoKuS"});
  const int e = add_key({"rEnZoKuE"});
  const int ab = add_key({"ab"});
  interp->run_key(s);
  interp->run_key(ab);
  interp->run_key(ab);
  EXPECT_TRUE(sent().isEmpty());
  desktop.liveTasks.clear();
  state.targetActivated = 0;
  interp->run_key(e);  // the target is gone: the mode stays with its keys
  EXPECT_EQ(state.runState.continuous, 1);
  EXPECT_EQ(state.runState.continuousKeys, "abab");
}

TEST_F(ExecTest, ContinuousEndWithNothingCollectedStillSends) {
  with_target();
  const int s = add_key({"rEnZoKuS"});
  const int e = add_key({"rEnZoKuE", "", "after"});
  interp->run_key(s);
  state.targetActivated = 0;
  interp->run_key(e);  // the empty text still brings the target to the front
  EXPECT_EQ(desktop.actions().first(), "activate:42");
  EXPECT_EQ(state.runState.continuous, 0);
  EXPECT_EQ(sent(), QStringList{"keys:after"});

  interp->run_key(s);
  desktop.liveTasks.clear();
  state.targetActivated = 0;
  desktop.calls.clear();
  interp->run_key(e);  // the target is gone: the mode stays on, nothing after it runs
  EXPECT_EQ(state.runState.continuous, 1);
  EXPECT_EQ(state.targetTaskId, 0);
  EXPECT_TRUE(sent().isEmpty());
}

// ---- click, buttons and the target

TEST_F(ExecTest, ClickWithoutTargetShowsMessageAndEnablesProgramButton) {
  bind_button(0, {"a"});
  panel.enabled[panel.program] = false;
  interp->click(0);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "プログラムが起動されていません");
  EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Exclamation);
  EXPECT_EQ(dialogs.shown[0].title, "Vimble");
  EXPECT_TRUE(panel.is_enabled(panel.program));
  EXPECT_TRUE(desktop.actions().isEmpty());
}

TEST_F(ExecTest, ClickFindsTheTargetGone) {
  bind_button(0, {"a"});
  state.targetTaskId = 99;  // not live
  interp->click(0);
  EXPECT_EQ(state.targetTaskId, 0);
  EXPECT_EQ(state.targetActivated, 0);
  EXPECT_EQ(dialogs.messages(), QStringList{"プログラムが起動されていません"});
}

// A window manager may refuse the target the focus: nothing is typed into
// whatever window has it, the click says what a missing target says, and the
// running target stays known for the next click and for closing.
TEST_F(ExecTest, TargetThatDoesNotGetTheFocusRunsNothing) {
  bind_button(0, {"a"});
  with_target();
  desktop.refusedTasks.insert(42);
  panel.enabled[panel.program] = false;
  interp->click(0);
  EXPECT_TRUE(sent().isEmpty());
  EXPECT_EQ(dialogs.messages(), QStringList{"プログラムが起動されていません"});
  EXPECT_EQ(state.targetTaskId, 42);
  EXPECT_EQ(state.targetActivated, 0);
  EXPECT_FALSE(panel.is_enabled(panel.program));
  desktop.refusedTasks.clear();
  interp->click(0);
  EXPECT_EQ(sent(), QStringList{"keys:a"});
}

TEST_F(ExecTest, KeyTextWhoseTargetDoesNotGetTheFocusEndsTheRun) {
  with_target();
  state.targetActivated = 0;  // a later key text brings the target to the front
  desktop.refusedTasks.insert(42);
  const int k = add_key({"a", "b"});
  EXPECT_EQ(interp->run_key(k), 0);
  EXPECT_TRUE(sent().isEmpty());
  EXPECT_EQ(desktop.actions(), QStringList{"activate:42"});  // tried once
  EXPECT_EQ(state.targetTaskId, 42);
}

// The activation answers the user's click with its server time (managers that
// prevent focus stealing want it); a command text's click goes on with the
// time of the run, a click during a wait brings its own, and what comes after
// the run answers no click.
TEST_F(ExecTest, ActivationCarriesTheTimeOfTheClick) {
  with_target();
  const int wait = add_key({"{TIMER 2}"});
  bind_button(0, {"pRoFiLe", "0"});
  bind_button(1, {"x"});
  bind_button(2, {"pRoFiLe", "2"});
  set_slot(0, {wait});
  state.commandSlots[2].text = QStringLiteral("ｺﾏﾝﾄﾞ:2");
  set_slot(2, {add_key({"tExT", "2"})});
  timers.at(1000, [&] { interp->click(1, 5000); });
  interp->click(0, 4000);
  interp->click(2, 6000);
  EXPECT_EQ(desktop.activationTimes, (std::vector<quint32>{4000, 5000, 6000, 6000}));
  EXPECT_EQ(desktop.actionTime, 0u);
}

TEST_F(ExecTest, TargetEndingDuringASlotStopsItsKeys) {
  with_target();
  const int a = add_key({"a"});
  const int b = add_key({"b"});
  const int wait = add_key({"{TIMER 1}"});
  bind_button(0, {"pRoFiLe", "0"});
  set_slot(0, {a, b, wait});
  int events = 0;
  desktop.onEvents = [&] {
    if (++events == 1) desktop.liveTasks.clear();  // the user closes the target after "a"
  };
  interp->click(0);
  // "b" would have gone to whatever window has the focus now; the wait still runs.
  EXPECT_EQ(sent(), (QStringList{"keys:a"}));
  EXPECT_EQ(state.targetTaskId, 0);
  EXPECT_EQ(state.targetActivated, 0);
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(ExecTest, ClickEnablesAndDisablesButtons) {
  with_target();
  bind_button(0, {"a"});
  bind_button(3, {"b"});
  bool stopDuringRun = false;
  bool buttonDuringRun = true;
  desktop.onEvents = [&] {
    stopDuringRun = panel.is_enabled(panel.stopIndex);
    buttonDuringRun = panel.is_enabled(3);
  };
  state.lastButton = 0;
  panel.enabled[0] = false;
  interp->click(3);
  EXPECT_TRUE(stopDuringRun);
  EXPECT_FALSE(buttonDuringRun);
  EXPECT_TRUE(panel.is_enabled(0));  // the last button is enabled again
  EXPECT_TRUE(panel.is_enabled(3));
  EXPECT_FALSE(panel.is_enabled(panel.stopIndex));
  EXPECT_EQ(state.lastButton, 3);
  EXPECT_EQ(desktop.actions(), (QStringList{"activate:42", "keys:b", "release"}));
}

TEST_F(ExecTest, StopInTheMiddleOfASequence) {
  with_target();
  int steps[5];
  for (int i = 0; i < 5; ++i) steps[i] = add_key({QStringLiteral("s%1").arg(i + 1)});
  bind_button(0, {"pRoFiLe", "0"});
  bind_button(panel.stopIndex, {"sToP"});
  set_slot(0, {steps[0], steps[1], steps[2], steps[3], steps[4]}, 1, 3);
  int events = 0;
  desktop.onEvents = [&] {
    if (++events == 2) interp->click(panel.stopIndex);  // during step two
  };
  interp->click(0);
  EXPECT_EQ(sent(), (QStringList{"keys:s1", "keys:s2"}));
  EXPECT_TRUE(panel.is_enabled(0));
  EXPECT_FALSE(panel.is_enabled(panel.stopIndex));
  EXPECT_EQ(desktop.actions().last(), "release");
  EXPECT_EQ(state.stopRequested, 1);
}

TEST_F(ExecTest, StopInsideAKeyTextEndsItThereAndHoldsNothingBack) {
  // The desktop lets events run inside a long text; a STOP heard there ends
  // the text, the rest of the slot and the special key after it.
  with_target();
  const int text = add_key({"long text{ENTER}"});
  const int after = add_key({"after"});
  bind_button(0, {"pRoFiLe", "0"});
  bind_button(panel.stopIndex, {"sToP"});
  set_slot(0, {text, after});
  desktop.onTyping = [&](const QString&) { interp->click(panel.stopIndex); };
  interp->click(0);
  EXPECT_EQ(sent(), (QStringList{"keys:long text (stopped)"}));
  EXPECT_EQ(state.stopRequested, 1);
  EXPECT_EQ(desktop.actions().last(), "release");
}

// Another button clicked while a text is typed runs after that text, never
// in the middle of it; a STOP drops the clicks that came before it, and
// those after it run once the stopped run is over.
struct HeldClickCase {
  const char* label;
  std::vector<int> clicks;  // buttons clicked while the first text is typed; -1 STOP
  QStringList expected;
};

void PrintTo(const HeldClickCase& c, std::ostream* os) { *os << c.label; }

class ClicksDuringAKeyText : public ExecTest, public ::testing::WithParamInterface<HeldClickCase> {};

TEST_P(ClicksDuringAKeyText, WaitUntilItEnds) {
  with_target();
  const int first = add_key({"first"});
  const int second = add_key({"second"});
  bind_button(0, {"pRoFiLe", "0"});
  bind_button(1, {"b1"});
  bind_button(2, {"b2"});
  bind_button(panel.stopIndex, {"sToP"});
  set_slot(0, {first, second});
  bool once = true;
  desktop.onTyping = [&](const QString&) {
    if (!std::exchange(once, false)) return;
    for (int b : GetParam().clicks) interp->click(b < 0 ? panel.stopIndex : b);
  };
  interp->click(0);
  EXPECT_EQ(sent(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClicksDuringAKeyText,
    ::testing::Values(HeldClickCase{"one click", {1}, {"keys:first", "keys:b1", "keys:second"}},
                      HeldClickCase{"two clicks in order", {1, 2}, {"keys:first", "keys:b1", "keys:b2", "keys:second"}},
                      HeldClickCase{"a STOP drops the clicks before it", {1, -1}, {"keys:first (stopped)"}},
                      HeldClickCase{"a click after a STOP runs once the stopped run is over",
                                    {-1, 2},
                                    {"keys:first (stopped)", "keys:b2"}}));

TEST_F(ExecTest, StopDuringACommandTextEndsItsList) {
  // STOP ends the whole run, not only the click of the list that is running.
  with_target();
  bind_button(1, {"b1"});
  bind_button(2, {"b2"});
  bind_button(panel.stopIndex, {"sToP"});
  const int t = add_key({"tExT", "0"});
  bind_button(0, {"pRoFiLe", "0"});
  set_slot(0, {t});
  state.commandSlots[0].text = QStringLiteral("ｺﾏﾝﾄﾞ:2,3,2");
  int events = 0;
  desktop.onEvents = [&] {
    if (++events == 1) interp->click(panel.stopIndex);  // while button 2 runs
  };
  interp->click(0);
  EXPECT_EQ(sent(), QStringList{"keys:b1"});
  EXPECT_EQ(state.stopRequested, 1);
  EXPECT_TRUE(panel.is_enabled(0));
  EXPECT_FALSE(panel.is_enabled(panel.stopIndex));
}

TEST_F(ExecTest, StopDuringATimedWaitEndsItAtOnce) {
  with_target();
  const int a = add_key({"a"});
  const int wait = add_key({"{TIMER 10}", "c"});
  const int b = add_key({"b"});
  bind_button(0, {"pRoFiLe", "0"});
  bind_button(panel.stopIndex, {"sToP"});
  set_slot(0, {a, wait, b});
  timers.at(3000, [&] { interp->click(panel.stopIndex); });
  interp->click(0);
  EXPECT_EQ(timers.now, 3000);
  EXPECT_EQ(sent(), QStringList{"keys:a"});
  EXPECT_EQ(state.timerMinutes, 0);
  EXPECT_FALSE(timers.is_active(RunTimers::WaitTimer));
  EXPECT_FALSE(timers.stuck);
}

TEST_F(ExecTest, StopRunsEndsAWaitWhenThePanelCloses) {
  with_target();
  const int wait = add_key({"{TIMER 600}", "c"});
  bind_button(0, {"pRoFiLe", "0"});
  set_slot(0, {wait, wait});
  timers.at(2000, [&] { interp->stop_runs(); });
  interp->click(0);
  EXPECT_EQ(timers.now, 2000);
  EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ExecTest, NestedClickDuringARunFinishesFirst) {
  with_target();
  const int a = add_key({"a"});
  const int wait = add_key({"{TIMER 2}"});
  const int b = add_key({"b"});
  bind_button(0, {"pRoFiLe", "0"});
  bind_button(1, {"x"});
  set_slot(0, {a, wait, b});
  timers.at(1000, [&] { interp->click(1); });
  interp->click(0);
  EXPECT_EQ(sent(), (QStringList{"keys:a", "keys:x", "keys:b"}));
  EXPECT_EQ(timers.now, 2000);
}

// ---- launch and close

struct LaunchErrorCase {
  int number;
  const char* text;
  bool opensEditor;
};

void PrintTo(const LaunchErrorCase& c, std::ostream* os) { *os << c.number; }

class LaunchError : public ExecTest, public ::testing::WithParamInterface<LaunchErrorCase> {};

TEST_P(LaunchError, ShowsTheErrorAndEnablesTheProgramButton) {
  const auto& c = GetParam();
  bind_button(panel.program, {"pRoJeCt", "", "after"});
  state.fileHeader.program = QStringLiteral("nosuchprogram");
  desktop.nextLaunch = LaunchResult{0, c.number, QString::fromUtf8(c.text)};
  interp->click(panel.program);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const QString dashes(24, QChar(0xFF0D));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("　エラーが発生しました。確認してください｡\r") + dashes +
                                       QStringLiteral("\rエラー　：　") + QString::number(c.number) +
                                       QStringLiteral("\r　　　　　　") + QString::fromUtf8(c.text) + u'\r' + dashes +
                                       u'\r');
  EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Critical);
  EXPECT_EQ(panel.settingsOpened, c.opensEditor ? 1 : 0);
  EXPECT_TRUE(panel.is_enabled(panel.program));
  EXPECT_EQ(state.targetTaskId, 0);
  EXPECT_FALSE(sent().contains("keys:after"));
}

INSTANTIATE_TEST_SUITE_P(Errors, LaunchError,
                         ::testing::Values(LaunchErrorCase{53, "File not found", true},
                                           LaunchErrorCase{52, "Bad file name or number", true},
                                           LaunchErrorCase{70, "Permission denied", false}));

TEST_F(ExecTest, LaunchStripsQuotesAndEntersTheProgramsFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString prog = dir.path() + QStringLiteral("/my tool");
  QFile f(prog);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const QString before = QDir::currentPath();
  bind_button(panel.program, {"pRoJeCt"});
  state.fileHeader.program = u'"' + prog + u'"';
  interp->click(panel.program);
  const QString now = QDir::currentPath();
  QDir::setCurrent(before);
  EXPECT_EQ(state.fileHeader.program, prog);
  EXPECT_EQ(QFileInfo(now).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
  EXPECT_EQ(desktop.actions(), (QStringList{QStringLiteral("launch:%1:1").arg(prog), "release"}));
  EXPECT_EQ(state.targetTaskId, 4242);
  EXPECT_FALSE(panel.is_enabled(panel.program));  // stays disabled while the target runs
  EXPECT_TRUE(dialogs.shown.empty());
}

// A relative path with a folder is found from the folder current before the
// launch, once; the program then runs in its own folder.
TEST_F(ExecTest, LaunchOfARelativePathFindsTheProgramOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub/tools")));
  for (const char* name : {"sub/prog", "sub/tools/x"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString before = QDir::currentPath();
  struct Case {
    const char* program;
    const char* file;
    const char* arguments;
  } cases[] = {{"sub/prog", "sub/prog", ""}, {"./sub/tools/x", "sub/tools/x", ""}, {"sub/prog -x 1", "sub/prog", " -x 1"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    desktop.calls.clear();
    state.targetTaskId = 0;
    bind_button(panel.program, {"pRoJeCt"});
    state.fileHeader.program = QString::fromLatin1(c.program);
    interp->click(panel.program);
    const QString now = QDir::currentPath();
    QDir::setCurrent(before);
    const QString launched = desktop.actions().first();
    ASSERT_TRUE(launched.startsWith("launch:") && launched.endsWith(QString::fromLatin1(c.arguments) + ":1")) << c.program;
    const QString path = launched.mid(7, launched.size() - 9 - qsizetype(strlen(c.arguments)));
    const QFileInfo file(QDir(dir.path()).filePath(QString::fromLatin1(c.file)));
    // Resolved against the folder the program starts in, the path names the program.
    EXPECT_EQ(QFileInfo(QDir(now), path).canonicalFilePath(), file.canonicalFilePath()) << c.program;
    EXPECT_EQ(QFileInfo(now).canonicalFilePath(), file.canonicalPath()) << c.program;
    EXPECT_EQ(state.fileHeader.program, QString::fromLatin1(c.program));  // the stored path stays
    EXPECT_TRUE(dialogs.shown.empty()) << c.program;
  }
}

TEST_F(ExecTest, LaunchOfABareNameKeepsTheFolder) {
  const QString before = QDir::currentPath();
  bind_button(panel.program, {"pRoJeCt"});
  state.fileHeader.program = QStringLiteral("xterm -e /bin/sh");
  interp->click(panel.program);
  EXPECT_EQ(QDir::currentPath(), before);
  EXPECT_EQ(desktop.actions().first(), "launch:xterm -e /bin/sh:1");
}

TEST_F(ExecTest, QuotesOfAnArgumentStay) {
  bind_button(panel.program, {"pRoJeCt"});
  state.fileHeader.program = QStringLiteral("sh -c \"echo hi\"");
  interp->click(panel.program);
  EXPECT_EQ(state.fileHeader.program, "sh -c \"echo hi\"");
  EXPECT_EQ(desktop.actions().first(), "launch:sh -c \"echo hi\":1");
}

TEST_F(ExecTest, EmptyProgramStartsNothing) {
  bind_button(panel.program, {"pRoJeCt", "", "a"});
  interp->click(panel.program);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(state.targetTaskId, 0);
  EXPECT_FALSE(panel.is_enabled(panel.program));
}

TEST_F(ExecTest, CloseTarget) {
  // Asked through the window manager: no Alt+F4, which not every manager binds
  // and which would need the focus first.
  with_target();
  interp->close_target();
  EXPECT_EQ(desktop.actions(), QStringList{"close:42"});
  EXPECT_EQ(state.targetTaskId, 0);
  desktop.calls.clear();
  state.targetTaskId = 77;  // already ended
  interp->close_target();
  EXPECT_EQ(desktop.actions(), QStringList{"close:77"});
  EXPECT_EQ(state.targetTaskId, 0);
  desktop.calls.clear();
  interp->close_target();
  EXPECT_TRUE(desktop.actions().isEmpty());
}

}  // namespace
}  // namespace vimble::test
