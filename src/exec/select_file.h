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

class SelectFile : public QWidget {
  Q_OBJECT
 public:
  // Balloon identifiers of the controls.
  enum { kDirItem = 1, kFileItem = 2, kPatternItem = 3 };

  SelectFile(AppState& state, Dialogs& dialogs, QWidget* parent = nullptr);

  // The folder shown (as chosenDir holds it: "/" for the root, no "/" at the end otherwise).
  QString dirPath() const { return dir_; }
  // Moves the folder and file lists; false (nothing changes) when the folder cannot be read.
  bool setDir(const QString& path);
  // A pattern the list does not accept is ignored.
  void setPattern(const QString& pattern);
  QStringList patterns() const { return patterns_; }
  void selectAll();

  QComboBox* drive1() const { return drive_; }
  QListWidget* dir1() const { return dirList_; }
  QLineEdit* text2() const { return pattern_; }
  QListWidget* file1() const { return files_; }
  QGroupBox* frame3() const { return frame_; }
  QWidget* client() const { return client_; }
  Balloon* balloon() const { return balloon_; }
  QAction* closeButton() const { return closeButton_; }
  QAction* menuClose() const { return menuClose_; }
  QAction* menuSelectAll() const { return menuSelAll_; }
  // Closed by the user; it is deleted once the event loop gets back to it.
  bool isClosed() const { return closed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void fillDrives();
  void showDriveOf(const QString& path);
  void driveChosen(int index);
  void fillDirs();
  void fillFiles();
  void hover(int16_t id, const QString& text, double anchorXTw, double anchorYTw);

  AppState& state_;
  Dialogs& dialogs_;
  bool closed_ = false;
  QString dir_;
  QStringList patterns_;
  QWidget* client_;
  QToolBar* toolbar_;
  QAction* closeButton_;
  QAction* menuClose_;
  QAction* menuSelAll_;
  QGroupBox* frame_;
  QComboBox* drive_;
  QListWidget* dirList_;
  QLineEdit* pattern_;
  QListWidget* files_;
  Balloon* balloon_;
};

// Opens the window on demand for the interpreter and keeps it while it is open.
class SelectFileHost : public FileChoicePort {
 public:
  SelectFileHost(AppState& state, Dialogs& dialogs) : state_(state), dialogs_(dialogs) {}
  ~SelectFileHost() override;
  SelectFileHost(const SelectFileHost&) = delete;
  SelectFileHost& operator=(const SelectFileHost&) = delete;

  void ensureLoaded() override;
  void showCentred() override;
  int fileCount() const override;
  bool isSelected(int i) const override;
  QString fileName(int i) const override;

  // The open (or loaded, hidden) window; null once it has been closed.
  SelectFile* window() const { return window_ && !window_->isClosed() ? window_.data() : nullptr; }
  // Closes the window (the panel closes it when it closes).
  void close();

 private:
  AppState& state_;
  Dialogs& dialogs_;
  QPointer<SelectFile> window_;
};

}  // namespace vimble
