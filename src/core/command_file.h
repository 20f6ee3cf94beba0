#pragma once
// The command set (fileHeader, commandSlots) and the binary command file (.vmb).
#include "core/app_state.h"
#include "core/dialogs.h"

#include <QString>

#include <cstdint>

namespace vimble {

// The message shown when a file is not a command file.
inline const QString kNotCommandFileMessage =
    QStringLiteral("Ｖｉｍｂｌｅファイルではありません。");
inline const QString kLegacyVersion = QStringLiteral("Vimble １．１０");

// Gives a name the extension ".vmb": kept when it already ends in ".vmb"
// (case-sensitive), else everything from the first "." is replaced, or ".vmb"
// appended when there is no ".".
QString normalize_name(const QString& name);

// Loads <programFolder>/<name> into fileHeader and commandSlots; name is
// normalised in place. A missing file is created empty (and then fails the
// check). Returns non-zero when a file step failed.
int16_t file_read(AppState& state, QString& name, Dialogs& dialogs);

// Saves fileHeader and commandSlots under <programFolder>/<name>, written over
// from offset 0 without shortening the file; name is normalised in place.
// On failure, *error (when given) says why.
int16_t file_write(AppState& state, QString& name, QString* error = nullptr);

// Recomputes every stored key reference's index from its name; references to
// names no longer in the key table are dropped.
void key_relink(AppState& state);

// An empty set: slot_capacity() empty slots and fileHeader.slotCount to match.
void new_command_set(AppState& state);

}  // namespace vimble
