// The command set editor and its file actions, offscreen with scripted answers.
#include "core/command_file.h"
#include "core/error_text.h"
#include "core/recent.h"
#include "editors/command_set_editor.h"
#include "scripted_dialogs.h"
#include "ui/balloon.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using namespace vimble;

class CommandSetEditorTest : public QObject {
  Q_OBJECT

  QTemporaryDir tmp_;
  AppState state_;
  test::ScriptedDialogs dialogs_;

  static void move_over(QWidget* w, QPoint at = {3, 3}) {
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
  // A set of 20 slots saved as first.vmb and current.
  void load_first() {
    state_.fileHeader = {};
    state_.fileHeader.program = QStringLiteral("/bin/first");
    state_.fileHeader.slotCount = 20;
    state_.commandSlots.assign(20, CommandSlot{});
    for (int i = 0; i < 20; ++i) state_.commandSlots[size_t(i)].text = QStringLiteral("text%1").arg(i);
    state_.commandSlots[0].name = QStringLiteral("one");
    state_.commandSlots[0].keys = QStringLiteral("(0)A,(1)B");
    QString name = QStringLiteral("first");
    QCOMPARE(file_write(state_, name), int16_t(0));
    state_.settings.recentFiles = {};
    state_.recentIndex = -1;
    recent_add(state_, name);
  }

 private slots:
  void initTestCase() {
    QVERIFY(tmp_.isValid());
    state_.programFolder = tmp_.path();
    for (const char* n : {"A", "B"}) {
      KeyEntry k;
      k.kind = 1;
      k.name = k.caption = QString::fromLatin1(n);
      state_.keyTable.push_back(k);
    }
  }
  void init() {
    dialogs_.shown.clear();
    dialogs_.inputAnswers.clear();
    load_first();
  }

  void caption_names_the_current_file_and_never_grows() {
    CommandSetEditor e(state_, dialogs_);
    e.show();
    QCOMPARE(e.windowTitle(), QStringLiteral("ｺﾏﾝﾄﾞの設定  [ first.vmb ] "));
    state_.recentIndex = -1;
    e.activation_step();
    e.activation_step();
    QCOMPARE(e.windowTitle(), QStringLiteral("ｺﾏﾝﾄﾞの設定  [  ] "));
  }

  void balloon_text_numbers_from_one() {
    QCOMPARE(slot_keys_balloon_text(QString()), QStringLiteral(" 未設定 "));
    QCOMPARE(slot_keys_balloon_text(QStringLiteral(",,")), QStringLiteral(" 未設定 "));
    QCOMPARE(slot_keys_balloon_text(QStringLiteral("(12)Tab")), QStringLiteral(" (13)Tab "));
    QCOMPARE(slot_keys_balloon_text(QStringLiteral("(0)A,(5)B")), QStringLiteral(" (1)A \r  (6)B "));
  }

  void slot_button_shows_name_balloon_and_description() {
    CommandSetEditor e(state_, dialogs_);
    e.show();
    QCOMPARE(e.slot_button(0)->text(), QStringLiteral("one"));
    QCOMPARE(e.slot_button(1)->text(), QString());
    QCOMPARE(e.slot_button(19)->accessibleDescription(), QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ20"));
    move_over(e.slot_button(1));
    QVERIFY(e.balloon()->isVisible());
    QCOMPARE(e.balloon()->caption(), QStringLiteral(" 未設定 "));
    move_over(e.slot_button(0));
    QCOMPARE(e.balloon()->caption(), QStringLiteral(" (1)A \r  (2)B "));
    // 30 twips below the button, centred on it.
    const QRect b = e.slot_button(0)->geometry().translated(e.slot_button(0)->parentWidget()->pos());
    QVERIFY(qAbs(e.balloon()->geometry().top() - (b.bottom() + 1 + 2)) <= 1);
    e.balloon()->hide_balloon();
    move_over(e.slot_button(0), {5, 9});  // same control: nothing comes back
    QVERIFY(!e.balloon()->isVisible());
    move_over(e.client(), {1, e.client()->height() - 2});
    QCOMPARE(e.balloon()->item, int16_t(-1));
    QVERIFY(!e.balloon()->isVisible());
    move_over(e.text_box(4));
    QCOMPARE(e.balloon()->caption(), QStringLiteral(" テキストの設定 "));
    QVERIFY(e.balloon()->isVisible());
    move_over(e.browse_button());
    QCOMPARE(e.balloon()->caption(), QStringLiteral(" アプリケーションを参照設定 "));
    QCOMPARE(e.balloon()->item, int16_t(CommandSetEditor::kBrowseItem));
  }

  void slot_balloon_shows_one_key_per_line_on_the_screen() {
    // The lowest button of the second column, with six keys, one of them wide.
    const QString keys = QStringLiteral("(0)A,(1)B,(0)A,(1)B,(0)A,(1)WWWWWWWWWWWW");
    state_.commandSlots[19].keys = keys;
    CommandSetEditor e(state_, dialogs_);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // The window reaches past the screen's right and bottom edges: 250 x 300
    // pixels of its client area are on the screen.
    const QRect screen = e.screen()->availableGeometry();
    const QPoint clientAt = screen.bottomRight() + QPoint(1, 1) - QPoint(250, 300);
    e.move(e.pos() + clientAt - e.client()->mapToGlobal(QPoint(0, 0)));
    QTRY_COMPARE(e.client()->mapToGlobal(QPoint(0, 0)), clientAt);
    move_over(e.slot_button(19));
    Balloon* b = e.balloon();
    QVERIFY(b->isVisible());
    QCOMPARE(b->caption(), slot_keys_balloon_text(keys));
    // One key per line.
    const QLabel* label = b->label();
    QVERIFY2(label->height() >= 6 * label->fontMetrics().lineSpacing(),
             qPrintable(QStringLiteral("the balloon is %1 high").arg(label->height())));
    QVERIFY(label->width() < label->fontMetrics().horizontalAdvance(b->caption()));
    // Whole, inside the window and on the screen.
    const QRect g = b->geometry();
    QVERIFY(e.client()->rect().contains(g));
    const QRect onScreen(e.client()->mapToGlobal(g.topLeft()), g.size());
    QVERIFY2(screen.contains(onScreen), qPrintable(QStringLiteral("balloon at %1,%2 %3x%4")
                                                       .arg(onScreen.x())
                                                       .arg(onScreen.y())
                                                       .arg(onScreen.width())
                                                       .arg(onScreen.height())));
  }

  void edits_write_through_and_resets_keep_texts_ten_to_nineteen() {
    CommandSetEditor e(state_, dialogs_);
    e.show();
    QCOMPARE(e.program_box()->text(), QStringLiteral("/bin/first"));
    QCOMPARE(e.text_box(9)->text(), QStringLiteral("text9"));
    e.text_box(2)->end(false);
    e.text_box(2)->insert(QStringLiteral("日本"));
    QCOMPARE(state_.commandSlots[2].text, QStringLiteral("text2日本"));
    e.program_box()->setText(QStringLiteral("/opt/my prog/x"));
    QCOMPARE(state_.fileHeader.program, QStringLiteral("/opt/my prog/x"));

    state_.commandSlots[5].repeat = 0;
    state_.commandSlots[5].count = 7;
    e.reset_commands_button()->click();
    for (int i = 0; i < 20; ++i) {
      QVERIFY(state_.commandSlots[size_t(i)].keys.isEmpty() && state_.commandSlots[size_t(i)].name.isEmpty());
      QCOMPARE(state_.commandSlots[size_t(i)].repeat, uint8_t(1));
      QCOMPARE(state_.commandSlots[size_t(i)].count, int16_t(0));
      QCOMPARE(e.slot_button(i)->text(), QString());
    }
    QCOMPARE(state_.commandSlots[3].text, QStringLiteral("text3"));
    QCOMPARE(state_.fileHeader.program, QStringLiteral("/opt/my prog/x"));

    e.reset_texts_button()->click();
    for (int k = 0; k < 10; ++k) QVERIFY(state_.commandSlots[size_t(k)].text.isEmpty());
    for (int k = 10; k < 20; ++k) QCOMPARE(state_.commandSlots[size_t(k)].text, QStringLiteral("text%1").arg(k));
  }

  void a_set_of_fewer_slots_is_never_overrun() {
    state_.commandSlots.resize(6);
    CommandSetEditor e(state_, dialogs_);
    e.show();
    QVERIFY(e.slot_button(5)->isEnabled());
    QVERIFY(!e.slot_button(6)->isEnabled());
    QVERIFY(!e.text_box(6)->isEnabled());
    int opened = 0;
    e.openKeyEditor = [&] { ++opened; };
    e.slot_clicked(12);
    QCOMPARE(opened, 0);
    e.reset_commands();
    e.reset_texts();
    e.new_set();
    QCOMPARE(state_.commandSlots.size(), size_t(6));
    state_.captureText = QStringLiteral("8::L:1:2");
    e.activation_step();  // a capture for a missing slot changes nothing
    QCOMPARE(state_.commandSlots.size(), size_t(6));
  }

  void slot_click_opens_key_editor_and_shows_the_new_name() {
    CommandSetEditor e(state_, dialogs_);
    e.show();
    e.openKeyEditor = [&] { state_.commandSlots[size_t(state_.currentSlot)].name = QStringLiteral("new"); };
    e.slot_button(13)->click();
    QCOMPARE(state_.currentSlot, int16_t(13));
    QCOMPARE(e.slot_button(13)->text(), QStringLiteral("new"));
  }

  void double_click_hands_over_and_capture_fills_the_box() {
    CommandSetEditor e(state_, dialogs_);
    e.show();
    int asked = -1;
    e.onCaptureRequested = [&](int k) {
      asked = k;
      QCOMPARE(state_.captureText, QStringLiteral("3:"));
      state_.captureText += QStringLiteral(":L:100:200");
    };
    QTest::mouseDClick(e.text_box(3), Qt::LeftButton);
    QCOMPARE(asked, 3);
    // The capture window comes up near the number label of box 3 (3360 + 240, 1320 + 1440 + 600 twips).
    const QPoint at = e.capture_window_pos(3) - e.frameGeometry().topLeft();
    QVERIFY(qAbs(at.x() - 240) <= 1 && qAbs(at.y() - 224) <= 1);
    QCOMPARE(e.text_box(3)->text(), QStringLiteral("Mouse:L:100:200"));
    QCOMPARE(state_.commandSlots[3].text, QStringLiteral("Mouse:L:100:200"));
    QVERIFY(state_.captureText.isEmpty());
    // Nothing recorded: "k:" stays and no box changes.
    e.onCaptureRequested = [](int) {};
    QTest::mouseDClick(e.text_box(4), Qt::LeftButton);
    QCOMPARE(state_.captureText, QStringLiteral("4:"));
    QCOMPARE(e.text_box(4)->text(), QStringLiteral("text4"));
    state_.captureText.clear();
  }

  void browse_stores_the_path_and_a_cancel_changes_nothing() {
    CommandSetEditor e(state_, dialogs_);
    QString answer = QStringLiteral("/path with blanks/prog");
    e.browseForProgram = [&] { return answer; };
    e.browse_button()->click();
    QCOMPARE(state_.fileHeader.program, QStringLiteral("/path with blanks/prog"));
    answer.clear();
    e.browse_button()->click();
    QCOMPARE(state_.fileHeader.program, QStringLiteral("/path with blanks/prog"));
  }

  void file_actions_listed_in_order() {
    CommandSetEditor e(state_, dialogs_);
    QStringList menu;
    for (QAction* a : e.file_menu()->actions()) menu << a->text();
    QCOMPARE(menu, (QStringList{QStringLiteral("新規(&N)"), QStringLiteral("開く(&O)"), QStringLiteral("保存(&A)"),
                                QStringLiteral("キャンセル"), QStringLiteral("閉じる(&X)")}));
    QStringList tools;
    for (QAction* a : e.toolbar()->actions()) tools << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(tools, (QStringList{"-", "new", "open", "save", "redo", "-", "close"}));
  }

  void save_normalises_the_name() {
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    CommandSetEditor e(state_, dialogs_);
    e.show();
    dialogs_.inputAnswers = {answer};
    e.save_set();
    QCOMPARE(dialogs_.shown.size(), size_t(1));
    QCOMPARE(dialogs_.shown[0].text, QStringLiteral("設定をファイルに登録します。ファイル名を設定してください。"));
    QCOMPARE(dialogs_.shown[0].title, QStringLiteral("コマンドファイルの登録"));
    QCOMPARE(dialogs_.shown[0].defaultText, QStringLiteral("first.vmb"));
    QVERIFY(QFile::exists(tmp_.filePath(stored)));
    QCOMPARE(state_.settings.recentFiles[0], stored);
    QCOMPARE(state_.recentIndex, int16_t(0));
    QVERIFY(!e.isVisible());
    QFile::remove(tmp_.filePath(stored));
  }
  void save_normalises_the_name_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << "abc" << "abc.vmb";
    QTest::newRow("other extension") << "abc.txt" << "abc.vmb";
    QTest::newRow("dotted") << "a.b.vmb" << "a.b.vmb";
    QTest::newRow("upper case") << "abc.VMB" << "abc.vmb";
  }

  void empty_answer_saves_nothing() {
    CommandSetEditor e(state_, dialogs_);
    e.show();
    e.save_set();
    QVERIFY(e.isVisible());
    QCOMPARE(state_.settings.recentFiles[0], QStringLiteral("first.vmb"));
  }

  void failed_save_says_why_and_keeps_the_editor() {
    CommandSetEditor e(state_, dialogs_);
    e.show();
    // A program folder that has gone away.
    const QString folder = state_.programFolder;
    state_.programFolder = tmp_.filePath(QStringLiteral("nosuch"));
    dialogs_.inputAnswers = {QStringLiteral("demo")};
    e.save_set();
    state_.programFolder = folder;
    QVERIFY(e.isVisible());
    QCOMPARE(dialogs_.messages().size(), 1);
    QCOMPARE(dialogs_.messages()[0], QStringLiteral("ファイルを保存できません。\rdemo.vmb\rフォルダがありません。"));
    QCOMPARE(state_.settings.recentFiles[0], QStringLiteral("first.vmb"));
    QCOMPARE(state_.settings.recentFiles[1], QString());

    // A write cut short by the file-size limit.
    dialogs_.shown.clear();
    dialogs_.inputAnswers = {QStringLiteral("big")};
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    e.save_set();
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &old, nullptr);
    QVERIFY(e.isVisible());
    QCOMPARE(dialogs_.messages().size(), 1);
    QVERIFY(dialogs_.messages()[0].startsWith(QStringLiteral("ファイルを保存できません。\rbig.vmb\r")));
    // The system's reason, in Japanese (the file-size limit).
    QCOMPARE(dialogs_.messages()[0].section(u'\r', 2), error_reason(EFBIG) + QStringLiteral("。"));
    QCOMPARE(state_.settings.recentFiles[0], QStringLiteral("first.vmb"));
  }

  void new_then_cancel_restores_the_former_file() {
    CommandSetEditor e(state_, dialogs_);
    e.show();
    int closed = 0;
    e.onCloseTarget = [&] { ++closed; };
    e.new_set();
    QCOMPARE(closed, 1);
    QCOMPARE(state_.recentIndex, int16_t(-1));
    QCOMPARE(e.windowTitle(), QStringLiteral("ｺﾏﾝﾄﾞの設定  [  ] "));
    QVERIFY(state_.fileHeader.program.isEmpty());
    QVERIFY(e.program_box()->text().isEmpty());
    QVERIFY(state_.commandSlots[0].name.isEmpty());
    QVERIFY(state_.commandSlots[0].text.isEmpty());
    QVERIFY(e.isVisible());
    // A later save offers no default name.
    e.save_set();
    QCOMPARE(dialogs_.shown.back().defaultText, QString());

    e.cancel_changes();
    QVERIFY(!e.isVisible());
    QCOMPARE(state_.recentIndex, int16_t(0));
    QCOMPARE(state_.fileHeader.program, QStringLiteral("/bin/first"));
    QCOMPARE(state_.commandSlots[0].name, QStringLiteral("one"));
    QCOMPARE(state_.commandSlots[0].keys, QStringLiteral("(0)A,(1)B"));
    QCOMPARE(state_.commandSlots[7].text, QStringLiteral("text7"));
  }

  void close_box_and_close_keep_the_edits() {
    for (bool closeBox : {true, false}) {
      load_first();
      CommandSetEditor e(state_, dialogs_);
      e.show();
      e.text_box(0)->setText(QStringLiteral("kept"));
      if (closeBox)
        e.close();
      else
        e.close_editor();
      QVERIFY(!e.isVisible());
      QCOMPARE(state_.commandSlots[0].text, QStringLiteral("kept"));
    }
  }

  // With no current file, cancel goes back to the set as it was when the
  // editor opened, never to the empty set.
  void cancel_without_a_file_restores_the_set_as_opened() {
    {
      CommandSetEditor e(state_, dialogs_);
      e.show();
      e.new_set();
      state_.commandSlots[0].name = QStringLiteral("composed");
      e.text_box(0)->setText(QStringLiteral("typed"));
      e.close_editor();
    }
    CommandSetEditor e(state_, dialogs_);
    e.show();
    e.text_box(0)->setText(QStringLiteral("changed"));
    e.program_box()->setText(QStringLiteral("/bin/changed"));
    e.cancel_changes();
    QVERIFY(!e.isVisible());
    QCOMPARE(state_.recentIndex, int16_t(-1));
    QCOMPARE(state_.commandSlots[0].name, QStringLiteral("composed"));
    QCOMPARE(state_.commandSlots[0].text, QStringLiteral("typed"));
    QVERIFY(state_.fileHeader.program.isEmpty());
    QVERIFY(dialogs_.messages().isEmpty());
  }

  // The current file deleted in the chooser (or gone from outside): cancel
  // restores the set as opened, and loads no other file of the list.
  void cancel_after_the_current_file_went_restores_the_set_as_opened() {
    for (bool throughChooser : {true, false}) {
      load_first();
      QString other = QStringLiteral("other");
      QCOMPARE(file_write(state_, other), int16_t(0));
      recent_add(state_, other);
      QString first = QStringLiteral("first.vmb");
      QCOMPARE(file_read(state_, first, dialogs_), int16_t(0));
      recent_add(state_, first);
      CommandSetEditor e(state_, dialogs_);
      e.show();
      e.text_box(2)->setText(QStringLiteral("changed"));
      QVERIFY(QFile::remove(state_.program_path(first)));
      if (throughChooser) recent_remove(state_, first);
      dialogs_.shown.clear();
      e.cancel_changes();
      QCOMPARE(state_.commandSlots[2].text, QStringLiteral("text2"));
      QCOMPARE(state_.commandSlots[0].name, QStringLiteral("one"));
      QCOMPARE(state_.fileHeader.program, QStringLiteral("/bin/first"));
      QVERIFY(!QFileInfo::exists(state_.program_path(first)));
      if (throughChooser) {
        QCOMPARE(state_.recentIndex, int16_t(-1));
        QVERIFY(dialogs_.messages().isEmpty());
      } else {
        QCOMPARE(dialogs_.messages(), QStringList{kNotCommandFileMessage});
      }
    }
  }

  void new_asks_before_it_drops_unsaved_work() {
    CommandSetEditor e(state_, dialogs_);
    e.show();
    e.text_box(1)->setText(QStringLiteral("unsaved"));
    dialogs_.messageAnswers = {Dialogs::Answer::Cancel};
    e.new_set();
    QCOMPARE(dialogs_.messages(), QStringList{QStringLiteral("データーが変更されています。登録しますか？")});
    QCOMPARE(state_.commandSlots[1].text, QStringLiteral("unsaved"));
    QCOMPARE(state_.recentIndex, int16_t(0));
    // Yes saves under the name asked for, then the set is new.
    dialogs_.messageAnswers = {Dialogs::Answer::Yes};
    dialogs_.inputAnswers = {QStringLiteral("second")};
    e.new_set();
    QVERIFY(e.isVisible());
    QVERIFY(state_.commandSlots[1].text.isEmpty());
    QCOMPARE(state_.settings.recentFiles[0], QStringLiteral("second.vmb"));
    AppState s;
    s.programFolder = state_.programFolder;
    QString n = QStringLiteral("second.vmb");
    QCOMPARE(file_read(s, n, dialogs_), int16_t(0));
    QCOMPARE(s.commandSlots[1].text, QStringLiteral("unsaved"));
  }

  void a_name_that_cannot_be_loaded_back_keeps_the_editor_open() {
    CommandSetEditor e(state_, dialogs_);
    e.show();
    dialogs_.inputAnswers = {QStringLiteral(".txt")};
    e.save_set();
    QVERIFY(e.isVisible());
    QCOMPARE(dialogs_.messages().size(), 1);
    QVERIFY(!QFileInfo::exists(state_.program_path(QStringLiteral(".vmb"))));
  }

  void open_refreshes_every_field() {
    CommandSetEditor e(state_, dialogs_);
    e.show();
    e.openChooser = [&] {
      state_.fileHeader.program = QStringLiteral("/bin/other");
      state_.commandSlots[1].text = QStringLiteral("other text");
      state_.commandSlots[2].name = QStringLiteral("other name");
      state_.settings.recentFiles[1] = QStringLiteral("other.vmb");
      state_.recentIndex = 1;
    };
    e.open_set();
    QVERIFY(e.isVisible());
    QCOMPARE(e.program_box()->text(), QStringLiteral("/bin/other"));
    QCOMPARE(e.text_box(1)->text(), QStringLiteral("other text"));
    QCOMPARE(e.slot_button(2)->text(), QStringLiteral("other name"));
    QCOMPARE(e.windowTitle(), QStringLiteral("ｺﾏﾝﾄﾞの設定  [ other.vmb ] "));
  }
};

QTEST_MAIN(CommandSetEditorTest)
#include "command_set_editor_test.moc"
