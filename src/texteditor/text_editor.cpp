#include "texteditor/text_editor.h"

#include "core/dialogs.h"
#include "texteditor/editor_dialogs.h"
#include "texteditor/editor_fonts.h"
#include "texteditor/search_panel.h"
#include "texteditor/sjis_measure.h"
#include "texteditor/text_file.h"
#include "ui/twips.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vimble {
namespace {

const QString kFilter = QStringLiteral("ﾃｷｽﾄ (*.Txt)");
constexpr int kWidthTw = 9480;
constexpr int kHeightTw = 6510;

}  // namespace

TextEditor::TextEditor(Dialogs& dialogs, EditorDialogs& fileDialogs, TextEditorSession& session,
                       const QString& text, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), fileDialogs_(fileDialogs), session_(session) {
  setWindowTitle(QStringLiteral("Editer"));
  resize(twips_to_pixels(kWidthTw), twips_to_pixels(kHeightTw));

  // The text fills the window below the menus; the search panel floats over it.
  auto* area = new QWidget(this);
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  text_ = new QPlainTextEdit(area);
  text_->setAccessibleName(QStringLiteral("テキスト"));
  QPalette black = text_->palette();
  black.setColor(QPalette::Text, Qt::black);
  black.setColor(QPalette::Base, Qt::white);
  text_->setPalette(black);
  text_->setFont(japanese_font(JapaneseFont::Proportional, 11));
  layout->addWidget(text_);
  setCentralWidget(area);
  search_ = new SearchPanel(area);
  search_->move(twips_to_pixels(1920), twips_to_pixels(2040));
  connect(search_, &SearchPanel::find_next, this, &TextEditor::find_next);
  connect(search_, &SearchPanel::find_from_top, this, &TextEditor::find_from_top);

  build_menus();
  set_content(text);
  set_font_size(medium_, 11);
}

TextEditor::~TextEditor() = default;

void TextEditor::build_menus() {
  auto add = [this](QMenu* menu, const QString& caption, const QKeySequence& key, void (TextEditor::*fn)()) {
    QAction* a = menu->addAction(caption);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, fn);
    return a;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  new_ = add(file, QStringLiteral("新規作成(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N), &TextEditor::new_text);
  open_ = add(file, QStringLiteral("開く(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O), &TextEditor::open_file);
  save_ = file->addAction(QStringLiteral("保存(&A)"));
  save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(save_, &QAction::triggered, this, [this] { save_file(); });
  file->addSeparator();
  print_ = add(file, QStringLiteral("印刷(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P), &TextEditor::print_text);
  file->addSeparator();
  quit_ = file->addAction(QStringLiteral("終了(&X)"));
  connect(quit_, &QAction::triggered, this, &QWidget::close);

  QMenu* fonts = menuBar()->addMenu(QStringLiteral("フォント(&N)"));
  fontGroup_ = new QActionGroup(this);
  fontGroup_->setExclusive(true);
  font_ = add(fonts, QStringLiteral("フォント(&N)"), {}, &TextEditor::choose_font);
  large_ = fonts->addAction(QStringLiteral("大(&L)"));
  medium_ = fonts->addAction(QStringLiteral("中(&M)"));
  small_ = fonts->addAction(QStringLiteral("少(&S)"));
  for (QAction* a : {font_, large_, medium_, small_}) {
    a->setCheckable(true);
    fontGroup_->addAction(a);
  }
  connect(large_, &QAction::triggered, this, [this] { set_font_size(large_, 14); });
  connect(medium_, &QAction::triggered, this, [this] { set_font_size(medium_, 11); });
  connect(small_, &QAction::triggered, this, [this] { set_font_size(small_, 9); });

  QMenu* edit = menuBar()->addMenu(QStringLiteral("編集"));
  lineLength_ = edit->addAction(QStringLiteral("文字数の変更"));
  lineLength_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  // The re-flow is an edit of the text: it marks the text changed itself.
  connect(lineLength_, &QAction::triggered, this, [this] { change_line_length(0); });

  searchMenu_ = menuBar()->addAction(QStringLiteral("検索(&S)"));
  connect(searchMenu_, &QAction::triggered, this, &TextEditor::open_search);
}

QString TextEditor::text() const { return to_crlf_lines(text_->toPlainText()); }

qsizetype TextEditor::text_length() const { return text_->document()->characterCount() - 1; }

bool TextEditor::is_changed() const { return text_->document()->isModified(); }

void TextEditor::set_not_changed() { text_->document()->setModified(false); }

void TextEditor::set_content(const QString& text) {
  text_->setPlainText(to_screen_lines(text));
  set_not_changed();
}

TextEditor::SaveAnswer TextEditor::ask_to_save() {
  if (!is_changed()) return SaveAnswer::Unchanged;
  const Dialogs::Answer answer = dialogs_.message(QStringLiteral("データーが変更されています。登録しますか？"),
                                                  Dialogs::Icon::None, Dialogs::Buttons::YesNo);
  if (answer == Dialogs::Answer::Yes) {
    // A save that did not happen must not let the text go.
    return save_file() ? SaveAnswer::Saved : SaveAnswer::NotSaved;
  }
  // Let go: the caller replaces the text or closes the window, or, when nothing
  // comes of it, the text stays changed.
  return SaveAnswer::Discarded;
}

void TextEditor::closeEvent(QCloseEvent* event) {
  if (ask_to_save() == SaveAnswer::NotSaved) {
    event->ignore();
    return;
  }
  // Answered: a second close asks nothing.
  set_not_changed();
  event->accept();
}

void TextEditor::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  search_->keep_inside();
}

void TextEditor::new_text() {
  if (ask_to_save() == SaveAnswer::NotSaved) return;
  set_content(QString());
  setWindowTitle(QStringLiteral("Editer"));
}

void TextEditor::open_file() {
  // A text let go for an Open that opens nothing stays changed.
  if (ask_to_save() == SaveAnswer::NotSaved) return;
  const QString path = fileDialogs_.open_file_name(this, fileName_, kFilter);
  if (path.isEmpty()) return;
  fileName_ = path;
  QString content, error;
  if (!read_text_file(path, content, &error)) {
    dialogs_.message(path + QStringLiteral("\rを開けません。\r") + error, Dialogs::Icon::Exclamation);
    return;
  }
  set_content(content);
  setWindowTitle(QFileInfo(path).fileName());
}

bool TextEditor::save_file() {
  const QString path = fileDialogs_.save_file_name(this, fileName_, kFilter);
  if (path.isEmpty()) return false;
  fileName_ = path;
  const QString content = text_->toPlainText();
  const QString lost = unstorable_characters(content);
  if (!lost.isEmpty()) {
    const auto answer = dialogs_.message(
        QStringLiteral("テキストは保存できない文字「%1」を含みます。\rその文字は「?」になります。保存しますか？").arg(lost),
        Dialogs::Icon::Exclamation, Dialogs::Buttons::YesNo);
    if (answer != Dialogs::Answer::Yes) return false;
  }
  QString error;
  if (!write_text_file(path, content, &error)) {
    dialogs_.message(path + QStringLiteral("\rに保存できません。\r") + error, Dialogs::Icon::Exclamation);
    return false;
  }
  set_not_changed();
  setWindowTitle(QFileInfo(path).fileName());
  return true;
}

void TextEditor::choose_font() {
  // The check mark moves even when the dialog is cancelled.
  font_->setChecked(true);
  QFont chosen = text_->font();
  if (!fileDialogs_.choose_font(this, chosen)) return;
  // Name, size, weight and slant only: the text has no underline or strikethrough.
  QFont f = text_->font();
  f.setFamilies(QStringList{chosen.family()});
  if (chosen.pointSizeF() > 0) f.setPointSizeF(chosen.pointSizeF());
  f.setWeight(chosen.weight());
  f.setItalic(chosen.italic());
  f.setUnderline(false);
  f.setStrikeOut(false);
  text_->setFont(f);
}

// The box holds only plain text in its own font, so a font change leaves the
// text, the caret and the undo history as they are.
void TextEditor::set_font_size(QAction* item, qreal points) {
  item->setChecked(true);
  QFont f = text_->font();
  f.setPointSizeF(points);
  text_->setFont(f);
}

void TextEditor::use_fixed_font() {
  const QFont f = japanese_font(JapaneseFont::Fixed, text_->font().pointSizeF(), text_->font().bold());
  QFont keep = text_->font();
  keep.setFamilies(f.families());
  keep.setStyleHint(f.styleHint());
  keep.setFixedPitch(true);
  text_->setFont(keep);
}

}  // namespace vimble
