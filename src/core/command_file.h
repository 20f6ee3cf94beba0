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

// The name of the file a listed name (recent list, chooser) stands for: the name
// itself when a file has that very name ("a.VMB"), else the normalised one.
QString listed_file_name(const AppState& state, const QString& name);

// Loads <programFolder>/<name> into fileHeader and commandSlots and marks it
// stored (unsaved_set.h). A file that exists under the very name given is that
// file; otherwise the name is normalised in place (with exactName it never is).
// A file that is missing, unreadable or not a command file shows
// kNotCommandFileMessage, creates nothing and changes nothing; non-zero then.
int16_t file_read(AppState& state, QString& name, Dialogs& dialogs, bool exactName = false);

// Saves fileHeader and commandSlots under <programFolder>/<name> and marks the
// set stored; a longer old
// file keeps its bytes beyond the new end. The new file replaces the old one
// only once it is complete on disk: on failure (non-zero) the old file is as it
// was. name is normalised in place. On failure, *error (when given) says why.
int16_t file_write(AppState& state, QString& name, QString* error = nullptr);

// The command file's bytes for fileHeader and commandSlots (the version set to
// this program's).
QByteArray command_set_bytes(AppState& state);

// Recomputes every stored key reference's index from its name; references to
// names no longer in the key table are dropped.
void key_relink(AppState& state);

// An empty set: slot_capacity() empty slots and fileHeader.slotCount to match.
void new_command_set(AppState& state);

}  // namespace vimble
