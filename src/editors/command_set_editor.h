#pragma once
// The command set editor "ｺﾏﾝﾄﾞの設定": the target program, the twenty slot
// buttons (which open the key sequence editor), the texts of slots 0 to 9, and
// the file actions cancel, save, close, new and open.
#include "core/app_state.h"
#include "core/dialogs.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;

namespace vimble {

class Balloon;

// The balloon text of a stored key sequence: entries numbered from 1, one per
// line, "未設定" when there is none; one blank on each side.
QString slot_keys_balloon_text(const QString& storedKeys);

class CommandSetEditor : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kSlotButtons = 20;
  static constexpr int kTextBoxes = 10;
  // Balloon identifiers of the single controls.
  enum { kProgramItem = 98, kBrowseItem = 99 };

  CommandSetEditor(AppState& state, Dialogs& dialogs, QWidget* parent = nullptr);

  // Double-click on text box k (0 to 9), after captureText has been set:
  // opens the mouse position capture window.
  std::function<void(int textIndex)> onCaptureRequested;
  // Opens the key sequence editor for state.currentSlot, modal.
  std::function<void()> openKeyEditor;
  // Opens the command file chooser, modal.
  std::function<void()> openChooser;
  // close_target(): closes the program started for the command set.
  std::function<void()> onCloseTarget;
  // Asks for the target program; "" when cancelled. Default: a file dialog.
  std::function<QString()> browseForProgram;

  // Where the capture window for text box k goes (screen pixels, its outer
  // top-left): near the box's number label, 600 twips lower.
  QPoint capture_window_pos(int textIndex) const;

  // Steps run when the editor becomes active again (public for the windows it opens).
  void activation_step();

  // File actions.
  void cancel_changes();
  void save_set();
  void close_editor();
  void new_set();
  void open_set();
  // Controls.
  void reset_commands();
  void reset_texts();
  void browse();
  void slot_clicked(int i);

  // Inspection.
  QLineEdit* program_box() const { return program_; }
  QLineEdit* text_box(int k) const { return texts_[size_t(k)]; }
  QPushButton* slot_button(int i) const { return slots_[size_t(i)]; }
  QPushButton* reset_commands_button() const { return resetCommands_; }
  QPushButton* reset_texts_button() const { return resetTexts_; }
  QPushButton* browse_button() const { return browse_; }
  QToolBar* toolbar() const { return toolbar_; }
  QMenu* file_menu() const { return fileMenu_; }
  QWidget* client() const { return client_; }
  Balloon* balloon() const { return balloon_; }
  int16_t saved_recent_index() const { return savedRecentIndex_; }

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void build_controls();
  void build_menu_and_toolbar();
  void refresh_fields();
  void slot_hover(int i);
  void control_hover(int id, int textIndex, QWidget* frame, QWidget* control, int pointerY);
  void hide_balloon_reset();
  bool has_slot(int i) const;
  // Runs a modal window opened from the editor, then the activation step.
  void run_child(const std::function<void()>& open);

  AppState& state_;
  Dialogs& dialogs_;
  QWidget* client_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QGroupBox* programFrame_ = nullptr;
  QGroupBox* slotFrame_ = nullptr;
  QGroupBox* textFrame_ = nullptr;
  QLineEdit* program_ = nullptr;
  QPushButton* browse_ = nullptr;
  std::array<QPushButton*, kSlotButtons> slots_{};
  std::array<QLineEdit*, kTextBoxes> texts_{};
  std::array<QLabel*, kTextBoxes> textLabels_{};
  QPushButton* resetCommands_ = nullptr;
  QPushButton* resetTexts_ = nullptr;
  Balloon* balloon_ = nullptr;
  int16_t savedRecentIndex_ = -1;
  // What cancel goes back to: the file by its name (the chooser may delete it
  // or move it in the list), else the set as it was at the opening or at new.
  QString savedRecentName_;
  StoredSet setAtOpening_;
  bool shownOnce_ = false;
  bool filling_ = false;
};

}  // namespace vimble
