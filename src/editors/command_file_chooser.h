#pragma once
// The command file chooser "ｺﾏﾝﾄﾞﾌｧｲﾙを開く": lists the command files of the
// program folder, opens one as the loaded set or deletes files.
#include "core/app_state.h"
#include "core/dialogs.h"

#include <QDialog>

#include <functional>

class QAction;
class QListWidget;
class QToolBar;

namespace vimble {

class Balloon;

class CommandFileChooser : public QDialog {
  Q_OBJECT
 public:
  static constexpr int16_t kListItem = 99;

  // closeTarget closes the target program started for the former set.
  CommandFileChooser(AppState& state, Dialogs& dialogs, std::function<void()> closeTarget,
                     QWidget* parent = nullptr);

  // Loads the selected file, closes the target and the chooser.
  void open_selected();
  // Deletes the selected file after asking; the chooser stays open.
  void delete_selected();
  // Reads the program folder afresh.
  void fill_list();

  QListWidget* file_list() const { return files_; }
  QAction* open_action() const { return openAction_; }
  QAction* delete_action() const { return deleteAction_; }
  QAction* close_action() const { return closeAction_; }
  QAction* toolbar_button(const QString& key) const;
  QWidget* client() const { return client_; }
  Balloon* balloon() const { return balloon_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The selected name, or "" after telling the user to pick one.
  QString selected_name();

  AppState& state_;
  Dialogs& dialogs_;
  std::function<void()> closeTarget_;
  QWidget* client_;
  QToolBar* toolbar_;
  QListWidget* files_;
  QAction* openAction_;
  QAction* deleteAction_;
  QAction* closeAction_;
  Balloon* balloon_;
};

}  // namespace vimble
