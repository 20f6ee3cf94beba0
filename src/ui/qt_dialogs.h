#pragma once
// Message and input boxes on screen: QMessageBox and a small input dialog.
#include "core/dialogs.h"

class QWidget;

namespace vimble {

// Carriage returns (code 13) in a text become line breaks on screen.
QString screen_lines(const QString& text);

// The window a message or input box opens over: the modal window on top at
// the time of the call, else the owner, else the active window.
QWidget* box_parent(QWidget* owner);

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}
  void set_owner(QWidget* owner) { owner_ = owner; }

  Answer message(const QString& text, Icon icon, Buttons buttons, const QString& title) override;
  QString input(const QString& prompt, const QString& title, const QString& defaultText) override;

 private:
  QWidget* owner_;
};

}  // namespace vimble
