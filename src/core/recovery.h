#pragma once
// A set with unsaved work when Vimble is ended by a signal (nobody can be asked
// then) is kept in a recovery file in the program folder and offered at the
// next start.
#include "core/app_state.h"
#include "core/dialogs.h"

#include <QString>

namespace vimble {

inline const QString kRecoveryQuestion =
    QStringLiteral("前回の終了時に保存されていなかったコマンドの設定があります。復元しますか？");

// <programFolder>/<appName>.recovery: the set in the command file layout.
QString recovery_path(const AppState& state);

// Writes the set when it has unsaved work, with the name of its file beside it.
// False when there was work to keep and it could not be written.
bool write_recovery(AppState& state);

// When a recovery file is there: asks; Yes brings the set back as unsaved work
// on the file it came from (or on no file), No drops it. The recovery file is
// removed either way. True when a set was brought back.
bool offer_recovery(AppState& state, Dialogs& dialogs);

}  // namespace vimble
