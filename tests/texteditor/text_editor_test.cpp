// The text editor window on the offscreen platform: the save question, files,
// fonts, search, the line-length change, printing and the read-me.
#include "core/sjis.h"
#include "scripted_dialogs.h"
#include "scripted_editor_dialogs.h"
#include "texteditor/read_me.h"
#include "texteditor/search_panel.h"
#include "texteditor/text_editor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vimble;
using Answer = Dialogs::Answer;

namespace {

const QString kQuestion = QStringLiteral("データーが変更されています。登録しますか？");
const QString kSearchEnd = QStringLiteral("検索が終了しました。");

QByteArray bytes_of(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

struct Fixture {
  QTemporaryDir dir;
  test::ScriptedDialogs boxes;
  test::ScriptedEditorDialogs files;
  TextEditorSession session;
  std::unique_ptr<TextEditor> editor;

  explicit Fixture(const QString& text = QString()) {
    editor = std::make_unique<TextEditor>(boxes, files, session, text);
    editor->show();
  }
  QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
  // Types at the end of the text, as the user would.
  void type(const QString& s) {
    editor->text_box()->moveCursor(QTextCursor::End);
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, s);
    QApplication::sendEvent(editor->text_box(), &key);
  }
  void select(int from, int to) {
    QTextCursor c = editor->text_box()->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    editor->text_box()->setTextCursor(c);
  }
  QString selected() const { return editor->text_box()->textCursor().selectedText(); }
  // Ctrl+Z in the text, as the user presses it.
  void undo() { QTest::keyClick(editor->text_box(), Qt::Key_Z, Qt::ControlModifier); }
  // Answers the line-length questions with count and Yes.
  bool reflow(const QString& count) {
    boxes.inputAnswers = {count};
    boxes.messageAnswers = {Answer::Yes};
    return editor->change_line_length();
  }
  int caret() const { return editor->text_box()->textCursor().position(); }
  QStringList checked() const {
    QStringList out;
    for (QAction* a : editor->font_actions()->actions())
      if (a->isChecked()) out << a->text();
    return out;
  }
  // Closes the window as its close box does; true when it closed.
  bool close_window() { return editor->close(); }
};

}  // namespace

class TextEditorTest : public QObject {
  Q_OBJECT
 private slots:
  void starts_unchanged_with_the_given_text();
  void menus_have_their_captions_and_keys();
  void unchanged_text_closes_without_a_question();
  void changed_text_asks_once_on_close_data();
  void changed_text_asks_once_on_close();
  void yes_with_a_cancelled_save_keeps_the_window_and_the_question();
  void new_asks_then_empties();
  void cancelled_open_keeps_the_text();
  void unreadable_open_keeps_the_text();
  void open_and_save_round_trip_cp932();
  void unstorable_characters_ask_before_saving();
  void failed_save_is_reported();
  void font_sizes_have_one_check_mark();
  void font_dialog_applies_name_size_bold_italic_only();
  void font_changes_keep_the_text_and_its_undo_history_data();
  void font_changes_keep_the_text_and_its_undo_history();
  void undo_back_to_the_saved_text_is_unchanged();
  void line_length_change_is_one_undo_step();
  void search_next_and_from_the_top();
  void search_next_stops_at_the_length_when_opened();
  void search_panel_buttons_and_drag();
  void enter_in_the_search_text_finds_the_next_match();
  void line_length_questions();
  void line_length_is_kept_across_windows();
  void line_length_reads_full_width_digits();
  void prints_the_text_to_pdf();
  void print_failure_is_reported();
  void read_me_opens_centred_with_its_text();
  void read_me_again_brings_the_open_editor_back();
  void missing_read_me_is_named();
  void caption_names_the_file_being_edited();
};

void TextEditorTest::starts_unchanged_with_the_given_text() {
  Fixture f(QStringLiteral("one\r\ntwo\r\n"));
  QCOMPARE(f.editor->windowTitle(), QStringLiteral("Editer"));
  QCOMPARE(f.editor->text(), QStringLiteral("one\r\ntwo\r\n"));
  QVERIFY(!f.editor->is_changed());
  QCOMPARE(f.checked(), QStringList{QStringLiteral("中(&M)")});
  QCOMPARE(f.editor->text_box()->font().pointSizeF(), 11.0);
  QVERIFY(!f.editor->search_panel()->isVisible());
}

void TextEditorTest::menus_have_their_captions_and_keys() {
  Fixture f;
  QStringList bar;
  for (QAction* a : f.editor->menuBar()->actions()) bar << a->text();
  QCOMPARE(bar, (QStringList{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("フォント(&N)"), QStringLiteral("編集"),
                             QStringLiteral("検索(&S)")}));
  QVERIFY(!f.editor->search_action()->menu());  // a menu-bar item of its own
  const struct {
    QAction* action;
    const char* caption;
    const char* keys;
  } items[] = {
      {f.editor->new_action(), "新規作成(&N)", "Ctrl+N"},  {f.editor->open_action(), "開く(&O)", "Ctrl+O"},
      {f.editor->save_action(), "保存(&A)", "Ctrl+S"},     {f.editor->print_action(), "印刷(&P)", "Ctrl+P"},
      {f.editor->quit_action(), "終了(&X)", ""},           {f.editor->font_action(), "フォント(&N)", ""},
      {f.editor->large_action(), "大(&L)", ""},            {f.editor->medium_action(), "中(&M)", ""},
      {f.editor->small_action(), "少(&S)", ""},            {f.editor->line_length_action(), "文字数の変更", "Ctrl+M"},
  };
  for (const auto& item : items) {
    QCOMPARE(item.action->text(), QString::fromUtf8(item.caption));
    QCOMPARE(item.action->shortcut().toString(), QString::fromUtf8(item.keys));
  }
}

void TextEditorTest::unchanged_text_closes_without_a_question() {
  Fixture f(QStringLiteral("read me"));
  QVERIFY(f.close_window());
  QVERIFY(f.boxes.shown.empty());
}

void TextEditorTest::changed_text_asks_once_on_close_data() {
  QTest::addColumn<bool>("yes");
  QTest::newRow("no") << false;
  QTest::newRow("yes saves") << true;
}

void TextEditorTest::changed_text_asks_once_on_close() {
  QFETCH(bool, yes);
  Fixture f;
  f.type(QStringLiteral("abc"));
  QVERIFY(f.editor->is_changed());
  f.boxes.messageAnswers = {yes ? Answer::Yes : Answer::No};
  f.files.saveAnswers = {f.path("saved.txt")};
  QVERIFY(f.close_window());
  QCOMPARE(f.boxes.messages(), QStringList{kQuestion});
  QCOMPARE(f.boxes.shown[0].title, QStringLiteral("Vimble"));
  QCOMPARE(int(f.boxes.shown[0].icon), int(Dialogs::Icon::None));
  QVERIFY(!f.editor->is_changed());
  QCOMPARE(QFile::exists(f.path("saved.txt")), yes);
  if (yes) QCOMPARE(bytes_of(f.path("saved.txt")), QByteArray("abc"));
  // Answered: a second close asks nothing.
  QVERIFY(f.close_window());
  QCOMPARE(f.boxes.shown.size(), size_t(1));
}

void TextEditorTest::yes_with_a_cancelled_save_keeps_the_window_and_the_question() {
  Fixture f;
  f.type(QStringLiteral("precious"));
  f.boxes.messageAnswers = {Answer::Yes};
  QVERIFY(!f.close_window());  // the save dialog was cancelled: nothing is lost
  QVERIFY(f.editor->is_changed());
  QCOMPARE(f.editor->text(), QStringLiteral("precious"));
  f.boxes.messageAnswers = {Answer::No};
  QVERIFY(f.close_window());
  QCOMPARE(f.boxes.messages(), (QStringList{kQuestion, kQuestion}));
}

void TextEditorTest::new_asks_then_empties() {
  Fixture f(QStringLiteral("start"));
  f.editor->new_action()->trigger();  // unchanged: no question
  QVERIFY(f.boxes.shown.empty());
  QCOMPARE(f.editor->text(), QString());
  f.type(QStringLiteral("x"));
  f.boxes.messageAnswers = {Answer::No};
  f.editor->new_action()->trigger();
  QCOMPARE(f.boxes.messages(), QStringList{kQuestion});
  QCOMPARE(f.editor->text(), QString());
  QVERIFY(!f.editor->is_changed());
  f.editor->new_action()->trigger();
  QCOMPARE(f.boxes.shown.size(), size_t(1));
}

void TextEditorTest::cancelled_open_keeps_the_text() {
  Fixture f(QStringLiteral("kept"));
  f.editor->open_action()->trigger();
  QCOMPARE(f.files.calls, QStringList{QStringLiteral("open:")});
  QCOMPARE(f.files.lastFilter, QStringLiteral("ﾃｷｽﾄ (*.Txt)"));
  QCOMPARE(f.editor->text(), QStringLiteral("kept"));
  QVERIFY(!f.editor->is_changed());

  // A changed text let go for the Open stays changed when nothing is opened.
  f.type(QStringLiteral("!"));
  f.boxes.messageAnswers = {Answer::No};
  f.editor->open_action()->trigger();
  QCOMPARE(f.editor->text(), QStringLiteral("kept!"));
  QVERIFY(f.editor->is_changed());
  QCOMPARE(f.boxes.messages(), QStringList{kQuestion});
}

void TextEditorTest::unreadable_open_keeps_the_text() {
  Fixture f(QStringLiteral("kept"));
  const QString missing = f.path("missing.txt");
  f.files.openAnswers = {missing};
  f.editor->open_action()->trigger();
  QCOMPARE(f.editor->text(), QStringLiteral("kept"));
  QCOMPARE(f.boxes.messages().size(), 1);
  QVERIFY(f.boxes.messages()[0].startsWith(missing + QStringLiteral("\rを開けません。")));
  // The reason is the system's, in Japanese.
  QVERIFY(f.boxes.messages()[0].endsWith(QStringLiteral("\rファイルまたはフォルダーがありません。")));
  // The dialog starts with the name chosen last.
  f.editor->open_action()->trigger();
  QCOMPARE(f.files.calls.last(), QStringLiteral("open:") + missing);
}

void TextEditorTest::open_and_save_round_trip_cp932() {
  Fixture f;
  // ～ ① 髙 ｶﾞ with CR LF, LF and a lone CR.
  const QString in = f.path("in.txt");
  put(in, QByteArray("\x81\x60\x87\x40\xFB\xFC\xB6\xDE\r\na\nb\rc", 15));
  f.files.openAnswers = {in};
  f.editor->open_action()->trigger();
  QCOMPARE(f.editor->text(), QString::fromUtf8("～①髙ｶﾞ\r\na\r\nb\r\nc"));
  QVERIFY(!f.editor->is_changed());
  QVERIFY(f.boxes.shown.empty());

  f.type(QStringLiteral("d"));
  const QString out = f.path("out.txt");
  f.files.saveAnswers = {out};
  f.editor->save_action()->trigger();
  QCOMPARE(f.files.calls.last(), QStringLiteral("save:") + in);
  QCOMPARE(bytes_of(out), QByteArray("\x81\x60\x87\x40\xFB\xFC\xB6\xDE\r\na\r\nb\r\ncd", 18));
  QVERIFY(!f.editor->is_changed());

  // An empty file opens as an empty text.
  const QString empty = f.path("empty.txt");
  put(empty, QByteArray());
  f.files.openAnswers = {empty};
  f.editor->open_action()->trigger();
  QCOMPARE(f.editor->text(), QString());
}

void TextEditorTest::unstorable_characters_ask_before_saving() {
  Fixture f;
  f.type(QString::fromUtf8("a😀b"));
  const QString out = f.path("u.txt");
  f.files.saveAnswers = {out, out};
  f.boxes.messageAnswers = {Answer::No, Answer::Yes};
  QVERIFY(!f.editor->save_file());
  QVERIFY(!QFile::exists(out));
  QVERIFY(f.editor->is_changed());
  QVERIFY(f.boxes.messages()[0].contains(QString::fromUtf8("😀")));
  QCOMPARE(int(f.boxes.shown[0].icon), int(Dialogs::Icon::Exclamation));
  QVERIFY(f.editor->save_file());
  QCOMPARE(bytes_of(out), QByteArray("a?b"));
}

void TextEditorTest::failed_save_is_reported() {
  Fixture f;
  f.type(QStringLiteral("x"));
  const QString bad = f.path("no/such/folder/x.txt");
  f.files.saveAnswers = {bad};
  QVERIFY(!f.editor->save_file());
  QVERIFY(f.editor->is_changed());
  QCOMPARE(f.boxes.messages().size(), 1);
  QVERIFY(f.boxes.messages()[0].startsWith(bad + QStringLiteral("\rに保存できません。")));
  QVERIFY(f.boxes.messages()[0].endsWith(QStringLiteral("\rファイルまたはフォルダーがありません。")));
}

void TextEditorTest::font_sizes_have_one_check_mark() {
  Fixture f(QStringLiteral("t"));
  f.editor->large_action()->trigger();
  QCOMPARE(f.checked(), QStringList{QStringLiteral("大(&L)")});
  QCOMPARE(f.editor->text_box()->font().pointSizeF(), 14.0);
  f.editor->small_action()->trigger();
  QCOMPARE(f.checked(), QStringList{QStringLiteral("少(&S)")});
  QCOMPARE(f.editor->text_box()->font().pointSizeF(), 9.0);
  // A cancelled font dialog still takes the check mark and changes nothing else.
  f.editor->font_action()->trigger();
  QCOMPARE(f.checked(), QStringList{QStringLiteral("フォント(&N)")});
  QCOMPARE(f.editor->text_box()->font().pointSizeF(), 9.0);
  f.editor->medium_action()->trigger();
  QCOMPARE(f.checked(), QStringList{QStringLiteral("中(&M)")});
  QVERIFY(!f.editor->is_changed());
}

void TextEditorTest::font_dialog_applies_name_size_bold_italic_only() {
  Fixture f(QStringLiteral("t"));
  QFont chosen(QStringLiteral("Noto Sans CJK JP"));
  chosen.setPointSizeF(20);
  chosen.setBold(true);
  chosen.setItalic(true);
  chosen.setUnderline(true);
  chosen.setStrikeOut(true);
  f.files.fontAnswers = {chosen};
  f.editor->font_action()->trigger();
  const QFont now = f.editor->text_box()->font();
  QCOMPARE(now.family(), QStringLiteral("Noto Sans CJK JP"));
  QCOMPARE(now.pointSizeF(), 20.0);
  QVERIFY(now.bold());
  QVERIFY(now.italic());
  QVERIFY(!now.underline());
  QVERIFY(!now.strikeOut());
  QVERIFY(!f.editor->is_changed());
}

void TextEditorTest::font_changes_keep_the_text_and_its_undo_history_data() {
  QTest::addColumn<QString>("item");
  QTest::newRow("large") << QStringLiteral("大(&L)");
  QTest::newRow("medium") << QStringLiteral("中(&M)");
  QTest::newRow("small") << QStringLiteral("少(&S)");
  QTest::newRow("font dialog") << QStringLiteral("フォント(&N)");
}

void TextEditorTest::font_changes_keep_the_text_and_its_undo_history() {
  QFETCH(QString, item);
  Fixture f(QStringLiteral("abc"));
  f.type(QStringLiteral("d"));
  f.select(1, 3);
  QFont chosen(QStringLiteral("Noto Sans CJK JP"));
  chosen.setPointSizeF(20);
  f.files.fontAnswers = {chosen};
  for (QAction* a : f.editor->font_actions()->actions())
    if (a->text() == item) a->trigger();
  QCOMPARE(f.checked(), QStringList{item});
  QCOMPARE(f.editor->text(), QStringLiteral("abcd"));
  QCOMPARE(f.selected(), QStringLiteral("bc"));
  QVERIFY(f.editor->is_changed());
  // Ctrl+Z still takes back the typing before the font change.
  f.undo();
  QCOMPARE(f.editor->text(), QStringLiteral("abc"));
  QVERIFY(!f.editor->is_changed());
}

void TextEditorTest::undo_back_to_the_saved_text_is_unchanged() {
  Fixture f;
  f.type(QStringLiteral("a"));
  f.files.saveAnswers = {f.path("a.txt")};
  QVERIFY(f.editor->save_file());
  f.type(QStringLiteral("b"));
  QVERIFY(f.editor->is_changed());
  f.undo();
  QCOMPARE(f.editor->text(), QStringLiteral("a"));
  QVERIFY(!f.editor->is_changed());
  // Undone past the save: the text differs from the file again.
  f.undo();
  QCOMPARE(f.editor->text(), QString());
  QVERIFY(f.editor->is_changed());
  f.boxes.messageAnswers = {Answer::No};
  QVERIFY(f.close_window());
  QCOMPARE(f.boxes.messages(), QStringList{kQuestion});
}

void TextEditorTest::line_length_change_is_one_undo_step() {
  const QString before = QStringLiteral("abc\r\ndefgh");
  Fixture f(before);
  f.type(QStringLiteral("i"));
  QVERIFY(f.reflow(QStringLiteral("4")));
  QCOMPARE(f.editor->text(), QStringLiteral("abcdefgh\r\ni"));
  QVERIFY(f.reflow(QStringLiteral("2")));
  QCOMPARE(f.editor->text(), QStringLiteral("abcd\r\nefgh\r\ni"));
  QVERIFY(f.editor->is_changed());
  // Typing straight after a re-flow is a step of its own.
  f.type(QStringLiteral("j"));
  f.undo();
  QCOMPARE(f.editor->text(), QStringLiteral("abcd\r\nefgh\r\ni"));
  // One Ctrl+Z per re-flow, the text exactly as it was; then the typing.
  f.undo();
  QCOMPARE(f.editor->text(), QStringLiteral("abcdefgh\r\ni"));
  f.undo();
  QCOMPARE(f.editor->text(), before + QStringLiteral("i"));
  QVERIFY(f.editor->is_changed());
  f.undo();
  QCOMPARE(f.editor->text(), before);
  QVERIFY(!f.editor->is_changed());
  QVERIFY(f.close_window());
  QCOMPARE(f.boxes.messages().count(kQuestion), 0);
}

void TextEditorTest::search_next_and_from_the_top() {
  Fixture f(QStringLiteral("abc xABC abc"));
  f.editor->search_action()->trigger();
  SearchPanel* panel = f.editor->search_panel();
  QVERIFY(panel->isVisible());
  panel->pattern_box()->setText(QStringLiteral("abc"));
  f.select(0, 0);
  // At the start with no selection the first character is passed over.
  panel->next_button()->click();
  QCOMPARE(f.editor->text_box()->textCursor().selectionStart(), 5);
  QCOMPARE(f.selected(), QStringLiteral("ABC"));  // letter case is ignored
  panel->next_button()->click();
  QCOMPARE(f.editor->text_box()->textCursor().selectionStart(), 9);
  QVERIFY(f.boxes.shown.empty());
  panel->next_button()->click();
  QCOMPARE(f.boxes.messages(), QStringList{kSearchEnd});
  QCOMPARE(int(f.boxes.shown[0].icon), int(Dialogs::Icon::Exclamation));
  QCOMPARE(f.caret(), 12);  // the match collapsed to its end, and stays there
  panel->from_top_button()->click();
  QCOMPARE(f.editor->text_box()->textCursor().selectionStart(), 0);
  QCOMPARE(f.selected(), QStringLiteral("abc"));
  // From the top without a match shows nothing.
  panel->pattern_box()->setText(QStringLiteral("zzz"));
  panel->from_top_button()->click();
  QCOMPARE(f.boxes.shown.size(), size_t(1));
}

void TextEditorTest::search_next_stops_at_the_length_when_opened() {
  Fixture f(QStringLiteral("xx needle"));
  f.editor->search_action()->trigger();
  f.type(QStringLiteral(" needle"));  // grows after the panel opened
  SearchPanel* panel = f.editor->search_panel();
  panel->pattern_box()->setText(QStringLiteral("NEEDLE"));
  f.select(0, 0);
  panel->next_button()->click();
  QCOMPARE(f.editor->text_box()->textCursor().selectionStart(), 3);
  panel->next_button()->click();
  QCOMPARE(f.boxes.messages(), QStringList{kSearchEnd});
  // From the top sees the whole text; opening again takes the new length.
  f.editor->search_action()->trigger();
  f.select(9, 9);
  panel->next_button()->click();
  QCOMPARE(f.editor->text_box()->textCursor().selectionStart(), 10);
}

void TextEditorTest::search_panel_buttons_and_drag() {
  Fixture f(QStringLiteral("text"));
  SearchPanel* panel = f.editor->search_panel();
  f.editor->search_action()->trigger();
  QVERIFY(QTest::qWaitForWindowExposed(f.editor.get()));
  QCOMPARE(panel->pattern_label()->text(), QStringLiteral("検索(&S)："));
  QCOMPARE(panel->from_top_button()->text(), QStringLiteral("先頭を検索(&P)"));
  QCOMPARE(panel->next_button()->text(), QStringLiteral("次を検索(&N)"));
  QCOMPARE(panel->cancel_button()->text(), QStringLiteral("キャンセル"));
  // A click on the label puts the focus into the search text, all of it selected.
  panel->pattern_box()->setText(QStringLiteral("old"));
  f.editor->text_box()->setFocus();
  QTest::mouseClick(panel->pattern_label(), Qt::LeftButton);
  QCOMPARE(f.editor->focusWidget(), panel->pattern_box());
  QTRY_COMPARE(panel->pattern_box()->selectedText(), QStringLiteral("old"));

  panel->hide_button()->click();
  QVERIFY(!panel->isVisible());
  f.editor->search_action()->trigger();
  QVERIFY(panel->isVisible());

  // Dragged by the strip: the point taken hold of stays under the pointer.
  const QPoint start = panel->pos();
  const QPoint grip(panel->width() / 2, panel->strip_height() / 2);
  QTest::mousePress(panel, Qt::LeftButton, {}, grip);
  QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(-30, 20)), panel->mapToGlobal(QPointF(grip + QPoint(-30, 20))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(panel, &move);
  QTest::mouseRelease(panel, Qt::LeftButton, {}, grip);  // the panel moved with the pointer
  QCOMPARE(panel->pos(), start + QPoint(-30, 20));

  panel->cancel_button()->click();
  QVERIFY(!panel->isVisible());
}

void TextEditorTest::enter_in_the_search_text_finds_the_next_match() {
  Fixture f(QStringLiteral("abc xABC abc"));
  f.editor->search_action()->trigger();
  SearchPanel* panel = f.editor->search_panel();
  panel->pattern_box()->setText(QStringLiteral("abc"));
  f.select(0, 0);
  QTest::keyClick(panel->pattern_box(), Qt::Key_Return);
  QCOMPARE(f.editor->text_box()->textCursor().selectionStart(), 5);
  // The search text keeps the focus: a further Enter finds further on and
  // never replaces the found text with a line break.
  QCOMPARE(f.editor->focusWidget(), panel->pattern_box());
  QTest::keyClick(f.editor->focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(f.editor->text_box()->textCursor().selectionStart(), 9);
  QTest::keyClick(f.editor->focusWidget(), Qt::Key_Return);
  QCOMPARE(f.boxes.messages(), QStringList{kSearchEnd});
  QCOMPARE(f.editor->text(), QStringLiteral("abc xABC abc"));
}

void TextEditorTest::line_length_questions() {
  const QString kanji = QString::fromUtf8("漢").repeated(15);
  Fixture f(kanji);
  // First use proposes 40; a cancel (empty answer) changes nothing and counts as 0.
  f.editor->line_length_action()->trigger();
  QCOMPARE(f.boxes.shown.size(), size_t(1));
  QCOMPARE(f.boxes.shown[0].text, QStringLiteral("一行の文字数を変更します。"));
  QCOMPARE(f.boxes.shown[0].defaultText, QStringLiteral("40"));
  QCOMPARE(f.session.lineChars, 0);
  QVERIFY(!f.editor->is_changed());

  for (const char* refused : {"1", "abc", "16384", "-3", "99999"}) {
    f.boxes.inputAnswers = {QLatin1String(refused)};
    QVERIFY2(!f.editor->change_line_length(), refused);
  }
  QCOMPARE(f.boxes.messages(), QStringList());

  f.boxes.inputAnswers = {QStringLiteral(" 10.4")};
  f.boxes.messageAnswers = {Answer::No};
  QVERIFY(!f.editor->change_line_length());
  QCOMPARE(f.boxes.messages(), QStringList{QStringLiteral("10　で改行します。よろしいですか？")});
  QCOMPARE(f.editor->text(), kanji);

  f.boxes.inputAnswers = {QStringLiteral("10")};
  f.boxes.messageAnswers = {Answer::Yes};
  f.editor->line_length_action()->trigger();
  QCOMPARE(f.boxes.shown.back().kind, QStringLiteral("message"));
  QCOMPARE(f.editor->text(), kanji.left(10) + QStringLiteral("\r\n") + kanji.left(5));
  QVERIFY(f.editor->is_changed());
  QCOMPARE(f.session.lineChars, 10);
}

void TextEditorTest::line_length_reads_full_width_digits() {
  const QString kanji = QString::fromUtf8("漢").repeated(15);
  Fixture f(kanji);
  // Typed with an input method on: read as the run-time input boxes read them.
  f.boxes.inputAnswers = {QStringLiteral("１")};
  QVERIFY(!f.editor->change_line_length());
  QCOMPARE(f.session.lineChars, 1);
  QVERIFY(f.reflow(QStringLiteral("　１０")));
  QCOMPARE(f.boxes.messages(), QStringList{QStringLiteral("10　で改行します。よろしいですか？")});
  QCOMPARE(f.editor->text(), kanji.left(10) + QStringLiteral("\r\n") + kanji.left(5));
  QCOMPARE(f.session.lineChars, 10);
}

void TextEditorTest::line_length_is_kept_across_windows() {
  test::ScriptedDialogs boxes;
  test::ScriptedEditorDialogs files;
  TextEditorSession session;
  {
    TextEditor first(boxes, files, session, QStringLiteral("a"));
    boxes.inputAnswers = {QStringLiteral("12")};
    first.change_line_length();
  }
  TextEditor second(boxes, files, session, QStringLiteral("a"));
  second.change_line_length();
  QCOMPARE(boxes.shown.back().kind, QStringLiteral("input"));
  QCOMPARE(boxes.shown.back().defaultText, QStringLiteral("12"));
}

void TextEditorTest::prints_the_text_to_pdf() {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is installed by scripts/setup");
  Fixture f;
  QStringList lines;
  QVERIFY(read_sjis_lines(QStringLiteral(VIMBLE_SOURCE_DIR "/data/ReadMe.txt"), lines));
  QVERIFY(lines.size() > 3);
  f.editor->text_box()->setPlainText(lines.join(QLatin1Char('\n')));
  const QString pdf = f.path("readme.pdf");
  f.files.printer = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    return true;
  };
  f.editor->print_action()->trigger();
  QCOMPARE(f.files.calls, QStringList{QStringLiteral("print")});
  QVERIFY(f.boxes.shown.empty());
  QProcess extract;
  extract.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  QVERIFY(extract.waitForFinished(30000));
  // Compared by their kana: a PDF maps some kanji and signs back to look-alike
  // code points (長 as the radical ⻑, ・ as ‧), which kana never share.
  auto kana_of = [](const QString& t) {
    return t.normalized(QString::NormalizationForm_KC)
        .remove(QRegularExpression(QStringLiteral("[^\\x{3041}-\\x{30FA}\\x{30FC}-\\x{30FF}]")));
  };
  const QString printed = kana_of(QString::fromUtf8(extract.readAllStandardOutput()));
  // Every line of the read-me that holds Japanese text is in the PDF.
  int japanese = 0;
  for (const QString& line : lines) {
    const QString kana = kana_of(line);
    if (kana.size() < 3) continue;
    ++japanese;
    QVERIFY2(printed.contains(kana), qPrintable(line));
  }
  QVERIFY(japanese > 0);
}

void TextEditorTest::print_failure_is_reported() {
  Fixture f(QStringLiteral("x"));
  f.files.printer = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(f.path("no/such/folder/x.pdf"));
    return true;
  };
  f.editor->print_action()->trigger();
  QCOMPARE(f.boxes.messages(), QStringList{QStringLiteral("印刷できませんでした。")});
  // A cancelled printer dialog prints nothing and says nothing.
  f.files.printer = nullptr;
  f.editor->print_action()->trigger();
  QCOMPARE(f.boxes.shown.size(), size_t(1));
}

void TextEditorTest::read_me_opens_centred_with_its_text() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ReadMe.txt"));
  QVERIFY(write_sjis_lines(path, {QString::fromUtf8("読んでください"), QString(), QStringLiteral("end")}));
  QApplication::clipboard()->setText(QStringLiteral("copied before"));
  test::ScriptedDialogs boxes;
  test::ScriptedEditorDialogs files;
  TextEditorHost host(boxes, files);
  QWidget* created = nullptr;
  host.onEditorCreated = [&](QWidget* w) { created = w; };
  host.show_read_me(path);
  TextEditor* editor = host.editor();
  QVERIFY(editor);
  QCOMPARE(created, editor);
  QVERIFY(editor->isVisible());
  QCOMPARE(editor->windowTitle(), QStringLiteral("ReadMe.txt"));
  QCOMPARE(editor->text(), QString::fromUtf8("読んでください\r\n\r\nend\r\n"));
  QVERIFY(!editor->is_changed());
  QCOMPARE(editor->text_box()->font().families().value(0), QStringLiteral("ＭＳ ゴシック"));
  QCOMPARE(editor->text_box()->font().pointSizeF(), 11.0);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("copied before"));
  QVERIFY(boxes.shown.empty());
  // Closing without an edit asks nothing; the window goes away.
  QVERIFY(editor->close());
  QTRY_VERIFY(!host.editor());
  QVERIFY(boxes.shown.empty());
}

void TextEditorTest::read_me_again_brings_the_open_editor_back() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ReadMe.txt"));
  QVERIFY(write_sjis_lines(path, {QStringLiteral("first")}));
  test::ScriptedDialogs boxes;
  test::ScriptedEditorDialogs files;
  TextEditorHost host(boxes, files);
  host.show_read_me(path);
  TextEditor* editor = host.editor();
  const QString mine = dir.filePath(QStringLiteral("mine.txt"));
  put(mine, QByteArray("my own text"));
  files.openAnswers = {mine};
  editor->open_action()->trigger();
  editor->showMinimized();
  QVERIFY(write_sjis_lines(path, {QStringLiteral("second")}));
  host.show_read_me(path);
  QCOMPARE(host.editor(), editor);
  QCOMPARE(editor->text(), QStringLiteral("my own text"));
  // The caption names the file in the window, not the read-me.
  QCOMPARE(editor->windowTitle(), QStringLiteral("mine.txt"));
  QVERIFY(!editor->isMinimized());
  // The host takes down a window still open when it goes (the leak check sees it).
}

void TextEditorTest::missing_read_me_is_named() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ReadMe.txt"));
  test::ScriptedDialogs boxes;
  test::ScriptedEditorDialogs files;
  TextEditorHost host(boxes, files);
  host.show_read_me(path);
  QVERIFY(!host.editor());
  QCOMPARE(boxes.messages(), QStringList{path + QStringLiteral("\rを読み込めません。")});
}

void TextEditorTest::caption_names_the_file_being_edited() {
  QTemporaryDir dir;
  const QString readMe = dir.filePath(QStringLiteral("ReadMe.txt"));
  QVERIFY(write_sjis_lines(readMe, {QStringLiteral("read me")}));
  test::ScriptedDialogs boxes;
  test::ScriptedEditorDialogs files;
  TextEditorHost host(boxes, files);
  host.show_read_me(readMe);
  TextEditor* editor = host.editor();
  QCOMPARE(editor->windowTitle(), QStringLiteral("ReadMe.txt"));

  const QString letter = dir.filePath(QStringLiteral("letter.txt"));
  put(letter, QByteArray("dear"));
  files.openAnswers = {letter};
  editor->open_action()->trigger();
  QCOMPARE(editor->windowTitle(), QStringLiteral("letter.txt"));
  // Nothing opened, nothing saved: the caption stays.
  editor->open_action()->trigger();
  files.saveAnswers = {dir.filePath(QStringLiteral("no/such/folder/x.txt"))};
  QVERIFY(!editor->save_file());
  QCOMPARE(editor->windowTitle(), QStringLiteral("letter.txt"));

  files.saveAnswers = {dir.filePath(QStringLiteral("copy.txt"))};
  QVERIFY(editor->save_file());
  QCOMPARE(editor->windowTitle(), QStringLiteral("copy.txt"));
  editor->new_action()->trigger();
  QCOMPARE(editor->windowTitle(), QStringLiteral("Editer"));
}

QTEST_MAIN(TextEditorTest)
#include "text_editor_test.moc"
