#include "texteditor/editor_dialogs.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace vimble {

QString QtEditorDialogs::open_file_name(QWidget* owner, const QString& start, const QString& filter) {
  return QFileDialog::getOpenFileName(owner, QString(), start, filter);
}

QString QtEditorDialogs::save_file_name(QWidget* owner, const QString& start, const QString& filter) {
  return QFileDialog::getSaveFileName(owner, QString(), start, filter);
}

bool QtEditorDialogs::choose_font(QWidget* owner, QFont& font) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font, owner);
  if (ok) font = chosen;
  return ok;
}

bool QtEditorDialogs::choose_printer(QWidget* owner, QPrinter& printer, bool hasSelection) {
  QPrintDialog dialog(&printer, owner);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace vimble
