#pragma once
// The key-capture field of a slot's hotkey: once it takes the focus (or is
// clicked) it listens, and the combination pressed then is written
// ("Ctrl+Alt+1"); Esc, Delete or Backspace alone clears it. After one
// combination it stops listening, so the window's own keys work again. A
// combination that `accept` refuses leaves the old value.
#include <QLineEdit>
#include <QString>

#include <functional>

class QKeyEvent;

namespace vimble {

// The combination a key press makes, or empty when the key is a modifier, a
// lock or unknown.
QString combination_of(int qtKey, Qt::KeyboardModifiers modifiers);

class HotkeyField : public QLineEdit {
  Q_OBJECT
 public:
  explicit HotkeyField(QWidget* parent = nullptr);

  QString combination() const { return combination_; }
  void set_combination(const QString& text);
  // Asked before a captured combination is taken; false keeps the old value
  // (the check has told the user why).
  std::function<bool(const QString& combination)> accept;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void show_combination();
  void listen(bool on);
  QString combination_;
  bool listening_ = false;
};

}  // namespace vimble
