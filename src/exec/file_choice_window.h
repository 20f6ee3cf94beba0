#pragma once
// The file choice window "ファイル選択": a folder and any number of its files,
// which the file steps of a run send one at a time.
#include "core/app_state.h"
#include "core/dialogs.h"
#include "exec/file_choice.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolBar;

namespace vimble {

class Balloon;

class FileChoiceWindow : public QWidget {
  Q_OBJECT
 public:
  // Balloon identifiers of the controls.
  enum { kDirItem = 1, kFileItem = 2, kPatternItem = 3 };

  FileChoiceWindow(AppState& state, Dialogs& dialogs, QWidget* parent = nullptr);

  // The folder shown (as chosenFolder holds it: "/" for the root, no "/" at the end otherwise).
  QString folder_path() const { return dir_; }
  // Moves the folder and file lists; false (nothing changes) when the folder cannot be read.
  bool set_folder(const QString& path);
  // A pattern the list does not accept is ignored.
  void set_pattern(const QString& pattern);
  QStringList patterns() const { return patterns_; }
  void select_all();

  QComboBox* drive_list() const { return drive_; }
  QListWidget* folder_list() const { return dirList_; }
  QLineEdit* pattern_box() const { return pattern_; }
  QListWidget* file_list() const { return files_; }
  QGroupBox* choice_frame() const { return frame_; }
  QWidget* client() const { return client_; }
  Balloon* balloon() const { return balloon_; }
  QAction* close_button() const { return closeButton_; }
  QAction* close_action() const { return closeAction_; }
  QAction* select_all_action() const { return selectAllAction_; }
  // Closed by the user; it is deleted once the event loop gets back to it.
  bool is_closed() const { return closed_; }
  // Puts the whole window, frame included, in the middle of the screen; once
  // shown, again when the window manager's frame becomes known.
  void centre_on_screen();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void fill_drives();
  void show_drive_of(const QString& path);
  void drive_chosen(int index);
  void fill_folders();
  void fill_files();
  void hover(int16_t id, const QString& text, double anchorXTw, double anchorYTw);
  void centre_now();

  AppState& state_;
  Dialogs& dialogs_;
  bool closed_ = false;
  bool centrePending_ = false;
  bool centring_ = false;
  QPoint centredAt_;
  QString dir_;
  QStringList patterns_;
  QWidget* client_;
  QToolBar* toolbar_;
  QAction* closeButton_;
  QAction* closeAction_;
  QAction* selectAllAction_;
  QGroupBox* frame_;
  QComboBox* drive_;
  QListWidget* dirList_;
  QLineEdit* pattern_;
  QListWidget* files_;
  Balloon* balloon_;
};

// Opens the window on demand for the interpreter and keeps it while it is open.
class FileChoiceHost : public FileChoicePort {
 public:
  FileChoiceHost(AppState& state, Dialogs& dialogs) : state_(state), dialogs_(dialogs) {}
  ~FileChoiceHost() override;
  FileChoiceHost(const FileChoiceHost&) = delete;
  FileChoiceHost& operator=(const FileChoiceHost&) = delete;

  void ensure_loaded() override;
  void show_centred() override;
  int file_count() const override;
  bool is_selected(int i) const override;
  QString file_name(int i) const override;

  // The open (or loaded, hidden) window; null once it has been closed.
  FileChoiceWindow* window() const { return window_ && !window_->is_closed() ? window_.data() : nullptr; }
  // Closes the window (the panel closes it when it closes).
  void close();

 private:
  AppState& state_;
  Dialogs& dialogs_;
  QPointer<FileChoiceWindow> window_;
};

}  // namespace vimble
