#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace vimble {

namespace {
QString title_or_default(const QString& title) {
  return title.isEmpty() ? QStringLiteral("Vimble") : title;
}
}  // namespace

QWidget* box_parent(QWidget* owner) {
  // The modal window on top (an editor, the chooser) is the one asking:
  // the box opens over it, not over the owner behind it.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (owner) return owner;
  return QApplication::activeWindow();
}

QString screen_lines(const QString& text) {
  QString out = text;
  out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

Dialogs::Answer QtDialogs::message(const QString& text, Icon icon, Buttons buttons, const QString& title) {
  QMessageBox box(box_parent(owner_));
  box.setWindowTitle(title_or_default(title));
  box.setText(screen_lines(text));
  box.setTextFormat(Qt::PlainText);
  switch (icon) {
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
  }
  switch (buttons) {
    case Buttons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
    case Buttons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case Buttons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      break;
    case Buttons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case Buttons::OkCancelDefaultCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Cancel);
      break;
  }
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Ok: return Answer::Ok;
    default:
      // Closed without a button: the box's own way out.
      if (buttons == Buttons::Ok) return Answer::Ok;
      if (buttons == Buttons::YesNo) return Answer::No;
      return Answer::Cancel;
  }
}

QString QtDialogs::input(const QString& prompt, const QString& title, const QString& defaultText) {
  QDialog dlg(box_parent(owner_));
  dlg.setObjectName(QStringLiteral("input_box"));
  dlg.setWindowTitle(title_or_default(title));
  auto* layout = new QVBoxLayout(&dlg);
  auto* label = new QLabel(screen_lines(prompt), &dlg);
  label->setObjectName(QStringLiteral("prompt"));
  label->setTextFormat(Qt::PlainText);
  layout->addWidget(label);
  auto* edit = new QLineEdit(defaultText, &dlg);
  edit->setObjectName(QStringLiteral("text"));
  edit->selectAll();
  layout->addWidget(edit);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  layout->addWidget(box);
  edit->setFocus();
  if (dlg.exec() != QDialog::Accepted) return {};
  return edit->text();
}

}  // namespace vimble
