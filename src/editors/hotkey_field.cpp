#include "editors/hotkey_field.h"

#include "core/hotkeys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>

namespace vimble {

QString combination_of(int qtKey, Qt::KeyboardModifiers modifiers) {
  switch (qtKey) {
    case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Shift: case Qt::Key_Meta:
    case Qt::Key_Super_L: case Qt::Key_Super_R: case Qt::Key_AltGr: case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R: case Qt::Key_CapsLock: case Qt::Key_NumLock: case Qt::Key_ScrollLock:
    case Qt::Key_unknown: case 0:
      return {};
    default:
      break;
  }
  KeyCombination c;
  c.ctrl = modifiers & Qt::ControlModifier;
  c.alt = modifiers & Qt::AltModifier;
  c.shift = modifiers & Qt::ShiftModifier;
  c.super = modifiers & Qt::MetaModifier;
  // Shift+Tab comes as Backtab.
  c.key = qtKey == Qt::Key_Backtab ? QStringLiteral("Tab") : QKeySequence(qtKey).toString(QKeySequence::PortableText);
  return combination_text(c);
}

HotkeyField::HotkeyField(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  setAccessibleName(QStringLiteral("ホットキー"));
  setPlaceholderText(QStringLiteral("なし"));
  setContextMenuPolicy(Qt::NoContextMenu);
}

void HotkeyField::set_combination(const QString& text) {
  combination_ = normal_combination(text);
  show_combination();
}

void HotkeyField::show_combination() { setText(combination_); }

bool HotkeyField::event(QEvent* e) {
  // While listening, the window's shortcuts (Ctrl+C, Alt+F) are combinations too.
  if (e->type() == QEvent::ShortcutOverride && listening_) {
    e->accept();
    return true;
  }
  return QLineEdit::event(e);
}

void HotkeyField::mousePressEvent(QMouseEvent* e) {
  QLineEdit::mousePressEvent(e);
  listen(true);
}

void HotkeyField::keyPressEvent(QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  const int key = e->key();
  if (!listening_) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  if (!mods && (key == Qt::Key_Escape || key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
    combination_.clear();
    show_combination();
    listen(false);
    return;
  }
  // Enter and Tab alone keep their jobs in the window.
  if (!mods && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  const QString text = combination_of(key, mods);
  if (text.isEmpty()) {
    // Modifiers alone: show what is held so far.
    KeyCombination held;
    held.key = QStringLiteral("…");
    held.ctrl = mods & Qt::ControlModifier;
    held.alt = mods & Qt::AltModifier;
    held.shift = mods & Qt::ShiftModifier;
    held.super = mods & Qt::MetaModifier;
    setText(mods ? combination_text(held) : combination_);
    return;
  }
  // Done listening; the check may open a message box, which needs the keyboard.
  listen(false);
  if (!accept || accept(text)) combination_ = text;
  show_combination();
}

void HotkeyField::keyReleaseEvent(QKeyEvent* e) {
  // Modifiers let go without a key: back to the value.
  if (e->modifiers() == Qt::NoModifier) show_combination();
}

// While it has the focus the field takes the whole keyboard, so that a
// combination another program has taken reaches it too (and is refused).
void HotkeyField::listen(bool on) {
  if (on == listening_) return;
  listening_ = on;
  if (on)
    grabKeyboard();
  else
    releaseKeyboard();
}

void HotkeyField::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  listen(true);
}

void HotkeyField::focusOutEvent(QFocusEvent* e) {
  listen(false);
  show_combination();
  QLineEdit::focusOutEvent(e);
}

void HotkeyField::hideEvent(QHideEvent* e) {
  listen(false);
  QLineEdit::hideEvent(e);
}

}  // namespace vimble
