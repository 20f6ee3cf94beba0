// The command file chooser, offscreen, on a temporary program folder.
#include "core/command_file.h"
#include "core/recent.h"
#include "editors/command_file_chooser.h"
#include "scripted_dialogs.h"
#include "ui/balloon.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace vimble;

class CommandFileChooserTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> tmp_;
  AppState state_;
  test::ScriptedDialogs dialogs_;
  int closed_ = 0;

  static QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  static void select(CommandFileChooser& c, const QString& name) {
    const auto found = c.file_list()->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    c.file_list()->setCurrentItem(found.first());
  }
  // A command file with one named slot, written by the program's own writer.
  void write_set(const QString& name, const QString& program, const QString& slotName) {
    AppState s;
    s.programFolder = state_.programFolder;
    new_command_set(s);
    s.fileHeader.program = program;
    s.commandSlots[0].name = slotName;
    QString n = name;
    QCOMPARE(file_write(s, n), int16_t(0));
    if (n != name) QVERIFY(QFile::rename(s.program_path(n), s.program_path(name)));
  }
  std::unique_ptr<CommandFileChooser> chooser() {
    return std::make_unique<CommandFileChooser>(state_, dialogs_, [this] { ++closed_; });
  }

 private slots:
  void init() {
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    state_ = AppState{};
    state_.programFolder = tmp_->path();
    new_command_set(state_);
    recent_check(state_);
    dialogs_.shown.clear();
    dialogs_.messageAnswers.clear();
    closed_ = 0;
  }

  void empty_folder_asks_for_a_selection() {
    auto c = chooser();
    QCOMPARE(c->windowTitle(), QStringLiteral("ｺﾏﾝﾄﾞﾌｧｲﾙを開く"));
    QCOMPARE(c->file_list()->count(), 0);
    QCOMPARE(c->file_list()->accessibleName(), QStringLiteral("ファイルを選択"));
    c->show();
    c->open_action()->trigger();
    c->delete_action()->trigger();
    QCOMPARE(dialogs_.messages(),
             (QStringList{"ファイルを選択してください。", "ファイルを選択してください。"}));
    QCOMPARE(dialogs_.shown[0].buttons, Dialogs::Buttons::Ok);
    QVERIFY(c->isVisible());
    QCOMPARE(closed_, 0);
  }

  void lists_command_files_in_any_case() {
    write_set(QStringLiteral("b.vmb"), {}, {});
    write_set(QStringLiteral("A.VMB"), {}, {});
    write_set(QStringLiteral("c.Vmb"), {}, {});
    QFile(state_.program_path(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
    QDir(state_.programFolder).mkdir(QStringLiteral("dir.vmb"));
    auto c = chooser();
    QCOMPARE(texts(c->file_list()), (QStringList{"A.VMB", "b.vmb", "c.Vmb"}));
    QVERIFY(c->file_list()->selectedItems().isEmpty());
  }

  void open_loads_closes_the_target_and_heads_the_recent_list() {
    write_set(QStringLiteral("one.vmb"), QStringLiteral("/usr/bin/xterm"), QStringLiteral("slot one"));
    write_set(QStringLiteral("TWO.VMB"), QStringLiteral("/bin/true"), QStringLiteral("slot two"));
    state_.targetTaskId = 1234;
    auto c = chooser();
    c->show();
    QVERIFY(QTest::qWaitForWindowExposed(c.get()));
    select(*c, QStringLiteral("TWO.VMB"));
    const QPoint at = c->file_list()->visualItemRect(c->file_list()->currentItem()).center();
    QTest::mouseClick(c->file_list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(c->file_list()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(c->result(), int(QDialog::Accepted));
    QVERIFY(!c->isVisible());
    QCOMPARE(state_.fileHeader.program, QStringLiteral("/bin/true"));
    QCOMPARE(state_.commandSlots[0].name, QStringLiteral("slot two"));
    QCOMPARE(closed_, 1);
    QCOMPARE(state_.targetTaskId, 0);
    QCOMPARE(state_.settings.recentFiles[0], QStringLiteral("TWO.VMB"));
    QCOMPARE(state_.recentIndex, int16_t(0));
    // No stray lower-case file was made for the capitals.
    QVERIFY(!QFile::exists(state_.program_path(QStringLiteral("TWO.vmb"))));

    auto again = chooser();
    select(*again, QStringLiteral("one.vmb"));
    again->toolbar_button(QStringLiteral("open"))->trigger();
    QCOMPARE(state_.commandSlots[0].name, QStringLiteral("slot one"));
    QCOMPARE(state_.settings.recentFiles[0], QStringLiteral("one.vmb"));
    QCOMPARE(state_.settings.recentFiles[1], QStringLiteral("TWO.VMB"));
    QCOMPARE(closed_, 2);
  }

  // A file that does not load must not become the current file: the next save
  // under the offered name would write the old set over it.
  void open_of_a_file_that_is_no_command_file_changes_nothing() {
    QFile f(state_.program_path(QStringLiteral("junk.vmb")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    const auto recentBefore = state_.settings.recentFiles;
    const int16_t indexBefore = state_.recentIndex;
    const QString programBefore = state_.fileHeader.program;
    auto c = chooser();
    c->show();
    select(*c, QStringLiteral("junk.vmb"));
    c->open_action()->trigger();
    QCOMPARE(dialogs_.messages(), QStringList{kNotCommandFileMessage});
    QCOMPARE(closed_, 0);
    QVERIFY(state_.settings.recentFiles == recentBefore);
    QCOMPARE(state_.recentIndex, indexBefore);
    QCOMPARE(state_.fileHeader.program, programBefore);
    QVERIFY(c->isVisible());
    QCOMPARE(f.size(), qint64(5));
  }

  void open_asks_before_it_drops_unsaved_work() {
    write_set(QStringLiteral("one.vmb"), QStringLiteral("/bin/one"), QStringLiteral("slot one"));
    state_.commandSlots[0].name = QStringLiteral("composed");  // no file: unsaved
    auto c = chooser();
    c->show();
    select(*c, QStringLiteral("one.vmb"));
    dialogs_.messageAnswers = {Dialogs::Answer::Cancel};
    c->open_action()->trigger();
    QCOMPARE(dialogs_.messages(), QStringList{QStringLiteral("データーが変更されています。登録しますか？")});
    QCOMPARE(state_.commandSlots[0].name, QStringLiteral("composed"));
    QCOMPARE(closed_, 0);
    QVERIFY(c->isVisible());
    dialogs_.messageAnswers = {Dialogs::Answer::No};
    c->open_action()->trigger();
    QCOMPARE(state_.commandSlots[0].name, QStringLiteral("slot one"));
    QCOMPARE(closed_, 1);
  }

  void delete_asks_and_stays_open() {
    write_set(QStringLiteral("keep.vmb"), {}, {});
    write_set(QStringLiteral("GONE.VMB"), {}, {});
    recent_add(state_, QStringLiteral("keep.vmb"));
    recent_add(state_, QStringLiteral("GONE.VMB"));
    auto c = chooser();
    c->show();

    dialogs_.messageAnswers = {Dialogs::Answer::Cancel};
    select(*c, QStringLiteral("GONE.VMB"));
    c->delete_action()->trigger();
    QCOMPARE(dialogs_.shown.size(), size_t(1));
    QCOMPARE(dialogs_.shown[0].text, QStringLiteral("GONE.VMB を削除します。よろしいですか？"));
    QCOMPARE(dialogs_.shown[0].icon, Dialogs::Icon::Exclamation);
    QCOMPARE(dialogs_.shown[0].buttons, Dialogs::Buttons::OkCancelDefaultCancel);
    QVERIFY(QFile::exists(state_.program_path(QStringLiteral("GONE.VMB"))));

    select(*c, QStringLiteral("GONE.VMB"));
    c->toolbar_button(QStringLiteral("del"))->trigger();  // answered OK
    QVERIFY(!QFile::exists(state_.program_path(QStringLiteral("GONE.VMB"))));
    QCOMPARE(texts(c->file_list()), QStringList{"keep.vmb"});
    QCOMPARE(state_.settings.recentFiles[0], QStringLiteral("keep.vmb"));
    QVERIFY(state_.settings.recentFiles[1].isEmpty());
    QVERIFY(c->isVisible());
    QCOMPARE(closed_, 0);
    QCOMPARE(dialogs_.shown.size(), size_t(2));
  }

  void delete_of_a_vanished_file_says_why() {
    write_set(QStringLiteral("gone.vmb"), {}, {});
    recent_add(state_, QStringLiteral("gone.vmb"));
    auto c = chooser();
    QVERIFY(QFile::remove(state_.program_path(QStringLiteral("gone.vmb"))));
    select(*c, QStringLiteral("gone.vmb"));
    c->delete_action()->trigger();
    const QStringList m = dialogs_.messages();
    QCOMPARE(m.size(), 2);
    QVERIFY2(m[1].startsWith(QStringLiteral("gone.vmb を削除できませんでした。\r")), qPrintable(m[1]));
    QVERIFY(m[1].size() > QStringLiteral("gone.vmb を削除できませんでした。\r").size());
    QCOMPARE(c->file_list()->count(), 0);
    QVERIFY(state_.settings.recentFiles[0].isEmpty());  // it is gone all the same
  }

  void close_action_closes_without_loading() {
    write_set(QStringLiteral("a.vmb"), QStringLiteral("/bin/a"), {});
    auto c = chooser();
    c->show();
    select(*c, QStringLiteral("a.vmb"));
    c->close_action()->trigger();
    QVERIFY(!c->isVisible());
    QCOMPARE(closed_, 0);
    QVERIFY(state_.fileHeader.program.isEmpty());
  }

  void balloon_over_the_list() {
    write_set(QStringLiteral("a.vmb"), {}, {});
    auto c = chooser();
    c->show();
    auto move = [](QWidget* w, QPoint at) {
      QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w, &e);
    };
    Balloon* b = c->balloon();
    move(c->file_list()->viewport(), {5, 5});
    QVERIFY(b->isVisible());
    QCOMPARE(b->caption(), QStringLiteral(" ファイルを選択 "));
    QCOMPARE(b->own_timer()->interval(), 2000);
    move(b->label(), {1, 1});
    QVERIFY(!b->isVisible());
    move(c->file_list()->viewport(), {6, 6});  // not again while on the list
    QVERIFY(!b->isVisible());
    move(c->client(), {3, c->client()->height() / 2});  // left of the list
    move(c->file_list()->viewport(), {6, 6});
    QVERIFY(b->isVisible());
  }
};

QTEST_MAIN(CommandFileChooserTest)
#include "command_file_chooser_test.moc"
