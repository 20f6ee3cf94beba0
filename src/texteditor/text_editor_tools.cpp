// The editor's search, line-length change and printing.
#include "core/dialogs.h"
#include "core/numbers.h"
#include "texteditor/editor_dialogs.h"
#include "texteditor/reflow.h"
#include "texteditor/search_panel.h"
#include "texteditor/text_editor.h"
#include "texteditor/text_file.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace vimble {
namespace {

// Line lengths whose width in bytes (twice the count) still fits 16 bits.
constexpr int kMaxLineChars = 16383;
constexpr int kStartLineChars = 40;

// The first match of pattern (any letter case) that lies wholly in [from, to].
QTextCursor find_between(QTextDocument* doc, const QString& pattern, qsizetype from, qsizetype to) {
  if (pattern.isEmpty()) return {};
  QTextCursor match = doc->find(pattern, int(from));
  if (match.isNull() || match.selectionEnd() > to) return {};
  return match;
}

}  // namespace

void TextEditor::open_search() {
  searchLimit_ = text_length();
  search_->show();
  search_->raise();
  search_->keep_inside();
  search_->pattern_box()->setFocus(Qt::OtherFocusReason);
}

void TextEditor::find_next() {
  text_->setFocus(Qt::OtherFocusReason);
  // As the Right-arrow key does: a match collapses to its end, else the caret moves on.
  QTextCursor caret = text_->textCursor();
  if (caret.hasSelection())
    caret.setPosition(caret.selectionEnd());
  else
    caret.movePosition(QTextCursor::NextCharacter);
  text_->setTextCursor(caret);
  // No further than the text reached when the panel was opened.
  const QTextCursor match = find_between(text_->document(), search_->pattern(), caret.position(), searchLimit_);
  if (match.isNull() || match.selectionStart() <= 0) {
    dialogs_.message(QStringLiteral("検索が終了しました。"), Dialogs::Icon::Exclamation);
    return;
  }
  text_->setTextCursor(match);
}

void TextEditor::find_from_top() {
  text_->setFocus(Qt::OtherFocusReason);
  const QTextCursor match = find_between(text_->document(), search_->pattern(), 0, text_length());
  if (!match.isNull()) text_->setTextCursor(match);
}

bool TextEditor::change_line_length(int options) {
  if (session_.lineChars <= 0) session_.lineChars = kStartLineChars;
  const QString answer = dialogs_.input(QStringLiteral("一行の文字数を変更します。"), QStringLiteral("Vimble"),
                                        QString::number(session_.lineChars));
  session_.lineChars = read_typed_int16(answer);
  if (session_.lineChars <= 1 || session_.lineChars > kMaxLineChars) return false;
  const auto sure = dialogs_.message(QString::number(session_.lineChars) + QStringLiteral("　で改行します。よろしいですか？"),
                                     Dialogs::Icon::None, Dialogs::Buttons::YesNo);
  if (sure != Dialogs::Answer::Yes) return false;
  const QString flowed = to_screen_lines(reflow_lines(text(), session_.lineChars, options));
  // An edit, not a new text: one undo step that gives back the text exactly.
  QTextCursor edit(text_->document());
  edit.beginEditBlock();
  edit.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  edit.insertText(flowed);
  edit.endEditBlock();
  // The caret goes to the top, as with a text set anew.
  text_->moveCursor(QTextCursor::Start);
  return true;
}

void TextEditor::print_text() {
  QPrinter printer(QPrinter::HighResolution);
  if (!fileDialogs_.choose_printer(this, printer, text_->textCursor().hasSelection())) return;
  print_to(printer);
}

bool TextEditor::print_to(QPrinter& printer) {
  const QTextCursor selection = text_->textCursor();
  const bool onlySelection = printer.printRange() == QPrinter::Selection && selection.hasSelection();
  QTextDocument doc;
  doc.setDefaultFont(text_->font());
  doc.setPlainText(onlySelection ? to_screen_lines(selection.selection().toPlainText()) : text_->toPlainText());

  QApplication::setOverrideCursor(Qt::WaitCursor);
  QPainter painter;
  bool ok = painter.begin(&printer);
  if (ok) {
    // Laid out for the printer, a page at a time; lines never straddle a page.
    doc.documentLayout()->setPaintDevice(&printer);
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
    doc.setPageSize(page);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    const int pages = doc.pageCount();
    for (int p = 0; p < pages && ok; ++p) {
      if (p > 0) ok = printer.newPage();
      painter.save();
      painter.translate(0, -p * page.height());
      context.clip = QRectF(QPointF(0, p * page.height()), page);
      painter.setClipRect(context.clip);
      doc.documentLayout()->draw(&painter, context);
      painter.restore();
    }
    ok = painter.end() && ok;
  }
  QApplication::restoreOverrideCursor();
  if (!ok || printer.printerState() == QPrinter::Error) {
    dialogs_.message(QStringLiteral("印刷できませんでした。"), Dialogs::Icon::Exclamation);
    return false;
  }
  return true;
}

}  // namespace vimble
