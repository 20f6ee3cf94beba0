// The editor's file actions (cancel, save, close, new, open) and the File menu
// and toolbar that start them.
#include "core/command_file.h"
#include "core/recent.h"
#include "core/unsaved_set.h"
#include "editors/command_set_editor.h"
#include "ui/balloon.h"
#include "ui/image_list.h"
#include "ui/twips.h"
#include "ui/window_frame.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace vimble {

void CommandSetEditor::build_menu_and_toolbar() {
  auto* menuBar = new QMenuBar(this);
  fileMenu_ = menuBar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  fileMenu_->setObjectName(QStringLiteral("file_menu"));
  auto add = [this](const char* name, const QString& text, void (CommandSetEditor::*fn)()) {
    QAction* a = fileMenu_->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, fn);
    return a;
  };
  add("new_action", QStringLiteral("新規(&N)"), &CommandSetEditor::new_set)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  add("open_action", QStringLiteral("開く(&O)"), &CommandSetEditor::open_set)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  add("save_action", QStringLiteral("保存(&A)"), &CommandSetEditor::save_set);
  add("cancel_action", QStringLiteral("キャンセル"), &CommandSetEditor::cancel_changes);
  add("close_action", QStringLiteral("閉じる(&X)"), &CommandSetEditor::close_editor);

  toolbar_ = frame_window(this, menuBar, client_);
  struct Tool {
    const char* key;
    QString tip;
    void (CommandSetEditor::*fn)();
  };
  const Tool tools[] = {
      {"new", QStringLiteral("新規"), &CommandSetEditor::new_set},
      {"open", QStringLiteral("ファイルを開く"), &CommandSetEditor::open_set},
      {"save", QStringLiteral("ファイルの保存"), &CommandSetEditor::save_set},
      {"redo", QStringLiteral("キャンセル"), &CommandSetEditor::cancel_changes},
      {nullptr, QString(), nullptr},
      {"close", QStringLiteral("閉じる"), &CommandSetEditor::close_editor},
  };
  toolbar_->addSeparator();
  for (const Tool& t : tools) {
    if (!t.key) {
      toolbar_->addSeparator();
      continue;
    }
    const QString key = QString::fromLatin1(t.key);
    QAction* a = toolbar_->addAction(image_list_icon(key), QString());
    a->setObjectName(key);
    a->setToolTip(t.tip);
    a->setText(t.tip);
    connect(a, &QAction::triggered, this, t.fn);
  }
  // The balloon stays above the toolbar too.
  balloon_->raise();
}

void CommandSetEditor::cancel_changes() {
  int16_t index = -1;
  const auto& files = state_.settings.recentFiles;
  if (!savedRecentName_.isEmpty()) {
    if (savedRecentIndex_ >= 0 && size_t(savedRecentIndex_) < files.size() && files[size_t(savedRecentIndex_)] == savedRecentName_)
      index = savedRecentIndex_;
    else
      for (size_t k = 0; k < files.size() && index < 0; ++k)
        if (files[k] == savedRecentName_) index = int16_t(k);
  }
  state_.recentIndex = index;
  QString name = index >= 0 ? files[size_t(index)] : QString();
  // Without a file to reload (none, or one that no longer loads) the set goes
  // back to what it was, never to the empty set.
  if (index < 0 || file_read(state_, name, dialogs_) != 0) restore_set(state_, setAtOpening_);
  accept();
}

void CommandSetEditor::save_set() {
  if (save_command_set(state_, dialogs_)) accept();
}

void CommandSetEditor::close_editor() { accept(); }

void CommandSetEditor::new_set() {
  // New drops the set: unsaved work is asked about first.
  if (!may_drop_unsaved_set(state_, dialogs_)) return;
  savedRecentIndex_ = state_.recentIndex;
  savedRecentName_ = current_recent_name(state_);
  setAtOpening_ = current_set(state_);
  state_.recentIndex = -1;
  state_.hotkeys.erase(QString());  // a new set starts without hotkeys
  program_->clear();
  state_.fileHeader.program.clear();
  reset_commands();
  reset_texts();
  QString t = windowTitle();
  const qsizetype bracket = t.indexOf(u'[');
  setWindowTitle((bracket >= 0 ? t.left(bracket + 1) : t + QStringLiteral("  [")) + QStringLiteral("  ] "));
  if (onCloseTarget) onCloseTarget();
}

void CommandSetEditor::open_set() {
  if (!openChooser) return;
  run_child([this] {
    openChooser();
    refresh_fields();
  });
}

}  // namespace vimble
