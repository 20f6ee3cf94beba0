// The panel never drops unsaved work in the command set without asking:
// closing, the recent files, a file handed over from outside; a set kept by an
// ending signal is offered at the next start; a file that does not load
// changes nothing.
#include "core/recent.h"
#include "core/recovery.h"
#include "core/unsaved_set.h"
#include "panel_fixture.h"

#include <QFile>
#include <QFileInfo>

using namespace vimble;
using vimble::test::Fixture;
using Answer = Dialogs::Answer;

class UnsavedWorkTest : public QObject {
  Q_OBJECT

  // a.vmb and b.vmb, a current, its slot 1 named "one", then edited in memory.
  static void start_edited(Fixture& f) {
    f.command_file(QStringLiteral("a.vmb"), {QStringLiteral("one")});
    f.command_file(QStringLiteral("b.vmb"), {QStringLiteral("bee")});
    f.recent({QStringLiteral("a.vmb"), QStringLiteral("b.vmb")});
    QVERIFY(f.start());
    f.state.commandSlots[0].name = QStringLiteral("edited");
  }

 private slots:
  void close_asks_and_each_answer_does_what_it_says_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("keptName");  // slot 1 of kept.vmb; "" when none
    QTest::newRow("yes, saved as kept") << int(Answer::Yes) << "kept" << true << "edited";
    QTest::newRow("yes, name cancelled") << int(Answer::Yes) << "" << false << "";
    QTest::newRow("no") << int(Answer::No) << "" << true << "";
    QTest::newRow("cancel") << int(Answer::Cancel) << "" << false << "";
  }
  void close_asks_and_each_answer_does_what_it_says() {
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, closes);
    QFETCH(QString, keptName);
    Fixture f;
    start_edited(f);
    int targets = 0;
    f.panel->onCloseTarget = [&] { ++targets; };
    f.dialogs.messageAnswers = {Answer(answer)};
    if (!saveAs.isEmpty()) f.dialogs.inputAnswers = {saveAs};
    QCOMPARE(f.panel->close(), closes);
    QCOMPARE(f.dialogs.messages().value(0), kUnsavedQuestion);
    QCOMPARE(targets, closes ? 1 : 0);
    QCOMPARE(f.state.commandSlots[0].name, QStringLiteral("edited"));
    const QString kept = f.dir.filePath(QStringLiteral("kept.vmb"));
    QCOMPARE(QFileInfo::exists(kept), !keptName.isEmpty());
    if (!keptName.isEmpty()) {
      AppState s;
      s.programFolder = f.dir.path();
      QString n = QStringLiteral("kept.vmb");
      QCOMPARE(file_read(s, n, f.dialogs), int16_t(0));
      QCOMPARE(s.commandSlots[0].name, keptName);
      QCOMPARE(f.state.settings.recentFiles[0], QStringLiteral("kept.vmb"));
    }
  }

  void nothing_unsaved_closes_without_a_question() {
    Fixture f;
    start_edited(f);
    f.state.commandSlots[0].name = QStringLiteral("one");
    QVERIFY(f.panel->close());
    QVERIFY(f.dialogs.messages().isEmpty());
  }

  void recent_file_asks_and_cancel_keeps_the_set() {
    Fixture f;
    start_edited(f);
    int targets = 0;
    f.panel->onCloseTarget = [&] { ++targets; };
    f.dialogs.messageAnswers = {Answer::Cancel};
    f.action("recent_file_2")->trigger();
    QCOMPARE(f.dialogs.messages(), QStringList{kUnsavedQuestion});
    QCOMPARE(f.state.commandSlots[0].name, QStringLiteral("edited"));
    QCOMPARE(f.state.recentIndex, int16_t(0));
    QCOMPARE(targets, 0);

    f.dialogs.messageAnswers = {Answer::No};
    f.action("recent_file_2")->trigger();
    QCOMPARE(f.state.commandSlots[0].name, QStringLiteral("bee"));
    QCOMPARE(f.state.recentIndex, int16_t(1));
    QCOMPARE(targets, 1);
  }

  void a_file_from_outside_asks_first() {
    Fixture f;
    start_edited(f);
    f.dialogs.messageAnswers = {Answer::Cancel};
    f.panel->open_command_file(f.dir.filePath(QStringLiteral("b.vmb")));
    QCOMPARE(f.dialogs.messages(), QStringList{kUnsavedQuestion});
    QCOMPARE(f.state.commandSlots[0].name, QStringLiteral("edited"));
    QCOMPARE(f.state.settings.recentFiles[0], QStringLiteral("a.vmb"));
  }

  // A recent file that no longer loads (replaced by something else) is not made
  // current and the target stays.
  void a_recent_file_that_does_not_load_changes_nothing() {
    Fixture f;
    start_edited(f);
    f.state.commandSlots[0].name = QStringLiteral("one");
    QFile junk(f.dir.filePath(QStringLiteral("b.vmb")));
    QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write("not a set");
    junk.close();
    int targets = 0;
    f.panel->onCloseTarget = [&] { ++targets; };
    f.action("recent_file_2")->trigger();
    QCOMPARE(f.dialogs.messages(), QStringList{kNotCommandFileMessage});
    QCOMPARE(f.state.recentIndex, int16_t(0));
    QVERIFY(f.action("recent_file_1")->isChecked());
    QVERIFY(!f.action("recent_file_2")->isChecked());
    QCOMPARE(f.panel->button_caption(0), QStringLiteral("one"));
    QCOMPARE(targets, 0);
  }

  // A.VMB opened in the chooser: the recent list loads that very file, at start
  // and from the menu, and no empty A.vmb appears beside it.
  void a_name_in_capitals_loads_from_the_recent_list() {
    Fixture f;
    f.command_file(QStringLiteral("x.vmb"), {QStringLiteral("up")});
    QVERIFY(QFile::rename(f.dir.filePath(QStringLiteral("x.vmb")), f.dir.filePath(QStringLiteral("UP.VMB"))));
    f.command_file(QStringLiteral("b.vmb"), {QStringLiteral("bee")});
    f.recent({QStringLiteral("UP.VMB"), QStringLiteral("b.vmb")});
    QVERIFY(f.start());
    QCOMPARE(f.panel->button_caption(0), QStringLiteral("up"));
    f.action("recent_file_2")->trigger();
    f.action("recent_file_1")->trigger();
    QCOMPARE(f.panel->button_caption(0), QStringLiteral("up"));
    QVERIFY(f.dialogs.messages().isEmpty());
    QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("UP.vmb"))));
  }

  void a_first_file_that_does_not_load_leaves_no_file_current() {
    Fixture f;
    QFile junk(f.dir.filePath(QStringLiteral("a.vmb")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a set");
    junk.close();
    f.recent({QStringLiteral("a.vmb")});
    QVERIFY(f.start());
    QCOMPARE(f.dialogs.messages(), QStringList{kNotCommandFileMessage});
    QCOMPARE(f.state.recentIndex, int16_t(-1));
    QVERIFY(!f.action("recent_file_1")->isChecked());
  }

  void a_kept_set_is_offered_at_the_next_start() {
    Fixture f;
    start_edited(f);
    QVERIFY(write_recovery(f.state));
    f.panel.reset();
    const AppState before = f.state;
    f.state = AppState{};
    f.state.programFolder = before.programFolder;
    f.state.appName = before.appName;
    f.dialogs.messageAnswers = {Answer::Yes};
    QVERIFY(f.start());
    f.panel->offer_recovered_set();
    QCOMPARE(f.dialogs.messages(), QStringList{kRecoveryQuestion});
    QCOMPARE(f.panel->button_caption(0), QStringLiteral("edited"));
    QCOMPARE(f.state.recentIndex, int16_t(0));
    QVERIFY(has_unsaved_changes(f.state));
  }
};

QTEST_MAIN(UnsavedWorkTest)
#include "unsaved_work_test.moc"
