#pragma once
// The key sequence editor "キーの設定": name, repeat and key sequence of the
// slot state.currentSlot. It works on copies; the slot changes only on store.
#include "core/app_state.h"
#include "core/dialogs.h"
#include "editors/key_sequence.h"

#include <QDialog>

#include <functional>

class QAction;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QToolBar;

namespace vimble {

class Balloon;
class HotkeyField;

class KeySequenceEditor : public QDialog {
  Q_OBJECT
 public:
  KeySequenceEditor(AppState& state, Dialogs& dialogs, QWidget* parent = nullptr);

  // Whether the slot may take this hotkey; when not, message says why (the
  // editor shows it and keeps the old value). Unset: every combination.
  std::function<bool(int slot, const QString& combination, QString* message)> hotkeyCheck;

  void add_key();
  void delete_key();
  void move_up();
  void move_down();
  void clear_all();
  // Writes the controls into the slot and closes.
  void store();
  void discard();
  void copy_settings();
  void paste_settings();

  QLineEdit* name_box() const { return name_; }
  HotkeyField* hotkey_field() const { return hotkey_; }
  QLineEdit* count_box() const { return count_; }
  QRadioButton* repeat_on() const { return on_; }
  QRadioButton* repeat_off() const { return off_; }
  QListWidget* key_list() const { return keys_; }
  QListWidget* sequence_list() const { return sequence_; }
  QPushButton* button(int i) const { return buttons_[i]; }
  QAction* store_action() const { return storeAction_; }
  QAction* discard_action() const { return discardAction_; }
  QAction* copy_action() const { return copyAction_; }
  QAction* paste_action() const { return pasteAction_; }
  QAction* toolbar_button(const QString& key) const;
  QWidget* client() const { return client_; }
  Balloon* balloon() const { return balloon_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CommandSlot* slot();
  void load();
  void show_sequence();
  void update_paste();
  void hover(int16_t id, int textIndex, double anchorXTw, double anchorYTw);

  AppState& state_;
  Dialogs& dialogs_;
  KeySequence seq_;
  QWidget* client_;
  QToolBar* toolbar_;
  QLineEdit* name_;
  HotkeyField* hotkey_;
  QGroupBox* frame_;
  QRadioButton* on_;
  QRadioButton* off_;
  QLineEdit* count_;
  QListWidget* keys_;
  QListWidget* sequence_;
  QPushButton* buttons_[5];
  QAction* storeAction_;
  QAction* discardAction_;
  QAction* copyAction_;
  QAction* pasteAction_;
  Balloon* balloon_;
};

}  // namespace vimble
