#include "core/recovery.h"

#include "core/command_file.h"
#include "core/recent.h"
#include "core/safe_save.h"
#include "core/sjis.h"
#include "core/unsaved_set.h"

#include <QFile>

namespace vimble {
namespace {

QString recovery_name(const AppState& state) { return state.appName + QStringLiteral(".recovery"); }

QString origin_path(const AppState& state) { return recovery_path(state) + QStringLiteral(".name"); }

void remove_recovery(const AppState& state) {
  QFile::remove(recovery_path(state));
  QFile::remove(origin_path(state));
}

}  // namespace

QString recovery_path(const AppState& state) { return state.program_path(recovery_name(state)); }

bool write_recovery(AppState& state) {
  if (!has_unsaved_changes(state)) return true;
  // The name first: a recovery file without it is offered as a set of no file.
  return write_sjis_lines(origin_path(state), {current_recent_name(state)}) &&
         save_file_safely(recovery_path(state), command_set_bytes(state));
}

bool offer_recovery(AppState& state, Dialogs& dialogs) {
  if (!QFile::exists(recovery_path(state))) return false;
  const bool wanted =
      dialogs.message(kRecoveryQuestion, Dialogs::Icon::Question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
  bool restored = false;
  if (wanted) {
    QStringList lines;
    const QString origin = read_sjis_lines(origin_path(state), lines) && !lines.isEmpty() ? lines.first() : QString();
    int16_t index = -1;
    for (size_t k = 0; k < state.settings.recentFiles.size() && !origin.isEmpty(); ++k)
      if (state.settings.recentFiles[k] == origin) index = int16_t(k);
    // The file it came from becomes current, so that what differs from it is
    // the unsaved work and a save offers its name.
    if (index >= 0 && index != state.recentIndex) {
      QString name = origin;
      if (file_read(state, name, dialogs) == 0)
        recent_mark(state, int16_t(index + 1));
      else
        index = -1;
    }
    const StoredSet stored = state.storedSet;
    QString name = recovery_name(state);
    if (file_read(state, name, dialogs, true) == 0) {
      state.storedSet = stored;
      if (index < 0) recent_mark(state, 0);
      restored = true;
    }
  }
  remove_recovery(state);
  return restored;
}

}  // namespace vimble
