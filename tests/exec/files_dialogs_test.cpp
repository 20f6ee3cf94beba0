#include "exec_fixture.h"

namespace vimble::test {
namespace {

// ---- file choice

class FileChoice : public ExecTest {
 protected:
  int select = 0, next = 0, prev = 0, enter = 0;
  void SetUp() override {
    ExecTest::SetUp();
    with_target();
    for (int i = 1; i <= 10; ++i) files.names.push_back(QStringLiteral("f%1.txt").arg(i));
    state.chosenFolder = QStringLiteral("/data");
    select = add_key({"fIleSeLeCt"});
    next = add_key({"fIleSeLeCtNeXt"});
    prev = add_key({"fIleSeLeCtPrEv"});
    enter = add_key({"{ENTER}"});
  }
};

TEST_F(FileChoice, NextAndPreviousWalkTheSelection) {
  interp->run_key(select);
  EXPECT_EQ(files.shown, 1);
  files.selected = {1, 4, 6};  // files 2, 5 and 7
  struct Step {
    int key;
    int16_t result;
    QString sent;
    int16_t position;
  } steps[] = {
      {next, 1, "keys:/data/f2.txt", 2},  {next, 1, "keys:/data/f5.txt", 5}, {next, -1, "keys:/data/f7.txt", 7},
      {next, 0, QString(), 8},            {prev, 1, "keys:/data/f7.txt", 7}, {prev, 1, "keys:/data/f5.txt", 5},
      {prev, -1, "keys:/data/f2.txt", 2}, {prev, 0, QString(), 1},           {prev, 0, QString(), 0},
      {prev, 0, QString(), -1},           {prev, 0, QString(), -1},
  };
  for (const auto& s : steps) {
    desktop.calls.clear();
    EXPECT_EQ(interp->run_key(s.key), s.result) << s.sent.toStdString();
    EXPECT_EQ(sent(), s.sent.isEmpty() ? QStringList{} : QStringList{s.sent});
    EXPECT_EQ(state.runState.filePosition, s.position);
  }
}

TEST_F(FileChoice, PositionStopsOnePastTheEnd) {
  files.loaded = true;
  files.selected = {9};
  EXPECT_EQ(interp->run_key(next), -1);
  for (int i = 0; i < 3; ++i) interp->run_key(next);
  EXPECT_EQ(state.runState.filePosition, 11);
  EXPECT_EQ(interp->run_key(prev), 1 - 2);  // file 10 again, the only one
}

TEST_F(FileChoice, ResetStartsAgainFromTheTop) {
  files.loaded = true;
  files.selected = {1, 4};
  interp->run_key(next);
  state.restartFileChoice = 1;  // the user clicked in the list
  desktop.calls.clear();
  interp->run_key(next);
  EXPECT_EQ(sent(), QStringList{"keys:/data/f2.txt"});
  EXPECT_EQ(state.restartFileChoice, 0);
}

TEST_F(FileChoice, RepeatingSlotRunsOncePerSelectedFile) {
  const int profile = add_key({"pRoFiLe", "0"});
  set_slot(0, {next, enter}, 1, 1);
  interp->run_key(select);
  files.selected = {1, 4, 6};
  interp->run_key(profile);
  EXPECT_EQ(sent(), (QStringList{"keys:/data/f2.txt", "key:enter:down", "key:enter:up", "keys:/data/f5.txt", "key:enter:down",
                                 "key:enter:up", "keys:/data/f7.txt", "key:enter:down", "key:enter:up"}));
}

TEST_F(FileChoice, ClosedWindowSendsNothing) {
  EXPECT_EQ(interp->run_key(next), 0);
  EXPECT_TRUE(files.loaded);  // loaded hidden
  EXPECT_EQ(files.shown, 0);
  EXPECT_TRUE(sent().isEmpty());
}

TEST_F(FileChoice, PathsAreTypedLiterally) {
  files.loaded = true;
  files.names = {"a+b(1)~{x}[y]^%.txt", "TIMER 5}", "Mouse:L:1:1"};
  files.selected = {0, 1, 2};
  state.chosenFolder = QStringLiteral("/");
  interp->run_key(next);
  interp->run_key(next);
  state.chosenFolder = QStringLiteral("/Mouse");
  interp->run_key(next);
  EXPECT_EQ(sent(), (QStringList{"keys:/a{+}b{(}1{)}{~}{{}x{}}{[}y{]}{^}{%}.txt", "keys:/TIMER 5{}}",
                                 "keys:/Mouse/Mouse:L:1:1"}));
  EXPECT_EQ(timers.now, 0);
}

TEST_F(FileChoice, TargetGoneEndsTheEntry) {
  files.loaded = true;
  files.selected = {0};
  desktop.liveTasks.clear();
  state.targetActivated = 0;
  const int k = add_key({"fIleSeLeCtNeXt", "", "abc"});
  EXPECT_EQ(interp->run_key(k), 0);
  EXPECT_EQ(desktop.calls, QStringList{"activate:42"});
}

// ---- automatic file names

TEST_F(ExecTest, StartNumberThenNames) {
  with_target();
  const int nums = add_key({"FiLeNuMS"});
  const int name = add_key({"FiLeNaMe"});
  state.runState.fileNamePrefix = QStringLiteral("p");
  dialogs.inputAnswers = {QStringLiteral("1")};
  interp->run_key(nums);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "ファイル名を自動的に設定します。\rファイル名の開始番号を設定してください。\r6桁以内の数字です。");
  EXPECT_EQ(dialogs.shown[0].title, "自動ﾌｧｲﾙ名開始番号の設定");
  EXPECT_EQ(dialogs.shown[0].defaultText, "p");
  EXPECT_EQ(panel.focused, 1);
  for (int i = 0; i < 3; ++i) interp->run_key(name);
  EXPECT_EQ(sent(), (QStringList{"keys:p000001", "keys:p000002", "keys:p000003"}));
}

TEST_F(ExecTest, NameNumberKeepsSixCharacters) {
  with_target();
  const int name = add_key({"FiLeNaMe"});
  struct Case {
    int32_t before;
    QString sent;
  } cases[] = {{999998, "keys:999999"}, {999999, "keys:000000"}, {-4, "keys:0000-3"},
               {6, "keys:000007"},      {2147483647, "keys:000000"}};
  for (const auto& c : cases) {
    desktop.calls.clear();
    state.runState.fileNumber = c.before;
    interp->run_key(name);
    EXPECT_EQ(sent(), QStringList{c.sent});
  }
}

TEST_F(ExecTest, StartNumberIgnoresAnswersThatAreNoWholeNumber) {
  const int nums = add_key({"FiLeNuMS"});
  for (const char* answer : {"", "abc", "-", "--5", "+-5", "5-", "1.5", "99999999999", "-2147483648"}) {
    state.runState.fileNumber = 41;
    dialogs.inputAnswers = {QString::fromUtf8(answer)};
    interp->run_key(nums);
    EXPECT_EQ(state.runState.fileNumber, 41) << answer;
  }
  dialogs.inputAnswers = {QStringLiteral("１２")};
  interp->run_key(nums);
  EXPECT_EQ(state.runState.fileNumber, 11);
}

TEST_F(ExecTest, NegativeStartNumber) {
  with_target();
  const int nums = add_key({"FiLeNuMS"});
  const int name = add_key({"FiLeNaMe"});
  state.runState.fileNamePrefix = QStringLiteral("p");
  dialogs.inputAnswers = {QStringLiteral("-2")};
  interp->run_key(nums);
  EXPECT_EQ(state.runState.fileNumber, -3);
  for (int i = 0; i < 3; ++i) interp->run_key(name);
  EXPECT_EQ(sent(), (QStringList{"keys:p0000-2", "keys:p0000-1", "keys:p000000"}));
  dialogs.inputAnswers = {QStringLiteral(" －３ ")};  // full-width, with blanks
  interp->run_key(nums);
  EXPECT_EQ(state.runState.fileNumber, -4);
}

TEST_F(ExecTest, PrefixDialog) {
  with_target();
  state.runState.fileNamePrefix = QStringLiteral("old");
  state.runState.fileNumber = 7;
  const int prefix = add_key({"FiLeNaMeS"});
  const int name = add_key({"FiLeNaMe"});
  interp->run_key(prefix);  // cancelled
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "ファイル名を自動的に設定します。\rファイル名を設定してください。\rファイル名の後に６桁の番号が付きます。");
  EXPECT_EQ(dialogs.shown[0].title, "自動ﾌｧｲﾙ名設定");
  EXPECT_EQ(dialogs.shown[0].defaultText, "old");
  interp->run_key(name);
  EXPECT_EQ(sent(), QStringList{"keys:000008"});
}

TEST_F(ExecTest, NameIsSentInContinuousMode) {
  with_target();
  state.runState.continuous = 1;
  const int name = add_key({"FiLeNaMe"});
  interp->run_key(name);
  EXPECT_EQ(sent(), QStringList{"keys:000001"});
}

// ---- slot text

TEST_F(ExecTest, TextSetDialog) {
  with_target();
  state.commandSlots[2].text = QStringLiteral("old");
  const int set = add_key({"tExTSET", "2"});
  const int text = add_key({"tExT", "2"});
  dialogs.inputAnswers = {QString(), QStringLiteral("abc")};
  interp->run_key(set);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "editの設定を行います。");
  EXPECT_EQ(dialogs.shown[0].title, "テキスト3 の設定");
  EXPECT_EQ(dialogs.shown[0].defaultText, "old");
  EXPECT_EQ(state.commandSlots[2].text, "old");
  interp->run_key(set);
  EXPECT_EQ(state.commandSlots[2].text, "abc");
  interp->run_key(text);
  EXPECT_EQ(sent(), QStringList{"keys:abc"});
  const int outside = add_key({"tExTSET", "99"});
  interp->run_key(outside);
  EXPECT_EQ(dialogs.shown.size(), 2u);  // no box for a slot that does not exist
}

// ---- repeat count

struct RepeatCase {
  QString answer;
  int16_t lastButton;
  int slot;  // -1: nothing changes
  int16_t count;
  uint8_t repeat;
};

void PrintTo(const RepeatCase& c, std::ostream* os) {
  *os << "'" << c.answer.toStdString() << "' last " << c.lastButton;
}

class RepeatCount : public ExecTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatCount, SetsTheSlot) {
  const auto& c = GetParam();
  for (auto& s : state.commandSlots) s.count = 99;
  state.lastButton = c.lastButton;
  const int k = add_key({"ReNzOkUkAiSu"});
  dialogs.inputAnswers = {c.answer};
  interp->run_key(k);
  for (int s = 0; s < int(state.commandSlots.size()); ++s) {
    if (s == c.slot) {
      EXPECT_EQ(state.commandSlots[size_t(s)].count, c.count);
      EXPECT_EQ(state.commandSlots[size_t(s)].repeat, c.repeat);
    } else {
      EXPECT_EQ(state.commandSlots[size_t(s)].count, 99) << s;
      EXPECT_EQ(state.commandSlots[size_t(s)].repeat, 0) << s;
    }
  }
  EXPECT_EQ(dialogs.messages().size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RepeatCount,
    ::testing::Values(RepeatCase{"5=10", 0, 4, 10, 1}, RepeatCase{"５＝１０", 0, 4, 10, 1},
                      RepeatCase{"3=0", 0, 2, 0, 0}, RepeatCase{"10", 19, 1, 10, 1}, RepeatCase{"10", 30, 1, 10, 1},
                      RepeatCase{"10", 3, 4, 10, 1}, RepeatCase{"20=2", 0, 19, 2, 1},
                      RepeatCase{"", 0, -1, 0, 0}, RepeatCase{"abc", 0, -1, 0, 0}, RepeatCase{"0", 0, -1, 0, 0},
                      RepeatCase{"-3", 0, -1, 0, 0}, RepeatCase{"0=3", 0, -1, 0, 0}, RepeatCase{"-1=3", 0, -1, 0, 0},
                      RepeatCase{"x=3", 0, -1, 0, 0}, RepeatCase{"5=", 0, -1, 0, 0},
                      RepeatCase{"5=abc", 0, -1, 0, 0}, RepeatCase{"5=-2", 0, 4, -2, 0},
                      RepeatCase{"5=99999", 0, -1, 0, 0}));

TEST_F(ExecTest, RepeatCountPromptAndTooLargeButton) {
  state.lastButton = 3;
  state.runState.fileNamePrefix = QStringLiteral("pre");
  const int k = add_key({"ReNzOkUkAiSu"});
  dialogs.inputAnswers = {QStringLiteral("25=3")};
  interp->run_key(k);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text,
            "連続回数設定を設定します。\rボタン番号　と　回数　を設定してください。\r例 1　ボタン５　を１０回繰り返し\r"
            "　　5＝10\r例 2　4の次のボタン5 を１０回繰り返し\r　　10");
  EXPECT_EQ(dialogs.shown[0].title, "連続回数設定");
  EXPECT_EQ(dialogs.shown[0].defaultText, "pre");
  EXPECT_EQ(dialogs.shown[1].text, "ボタン番号が　25　です。\r20　以内で設定してください。\r再設定してください。");
  EXPECT_EQ(dialogs.shown[1].title, "連続回数設定");
  EXPECT_EQ(dialogs.shown[1].icon, Dialogs::Icon::Exclamation);
  for (const auto& s : state.commandSlots) EXPECT_EQ(s.count, 0);
}

}  // namespace
}  // namespace vimble::test
