#include "panel/open_file.h"

#include "core/command_file.h"
#include "core/recent.h"
#include "core/recovery.h"
#include "core/unsaved_set.h"
#include "panel/panel_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vimble {

bool looks_like_command_file(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(8);
  if (head.size() < 8) return false;
  const int count = static_cast<unsigned char>(head[0]) | (static_cast<unsigned char>(head[1]) << 8);
  return count >= 6 && head.mid(2, 6) == "Vimble";
}

QString recent_name(const AppState& state, const QString& path) {
  const QFileInfo info(path);
  const QString folder = QFileInfo(state.programFolder).canonicalFilePath();
  if (!folder.isEmpty() && QFileInfo(info.absolutePath()).canonicalFilePath() == folder) return info.fileName();
  return QDir::cleanPath(info.absoluteFilePath());
}

void PanelWindow::open_command_file(const QString& path) {
  if (!looks_like_command_file(path)) {
    dialogs_.message(kNotCommandFileMessage, Dialogs::Icon::Exclamation);
    return;
  }
  if (!may_drop_unsaved_set(state_, dialogs_)) return;
  QString name = recent_name(state_, path);
  if (file_read(state_, name, dialogs_) != 0) return;
  recent_add(state_, name);
  sync_recent_menu();
  activation_step();
  if (onCloseTarget) onCloseTarget();
  set_button_enabled(programButton_, true);
}

void PanelWindow::offer_recovered_set() {
  if (!offer_recovery(state_, dialogs_)) return;
  sync_recent_menu();
  activation_step();
}

void PanelWindow::open_when_free(const QString& path) {
  // Never under the command set editor or another modal window: the file
  // loads once the panel is active again.
  if (QApplication::activeModalWidget()) {
    pendingOpen_.append(path);
    return;
  }
  open_command_file(path);
}

}  // namespace vimble
