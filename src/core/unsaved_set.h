#pragma once
// Whether the command set in memory holds work its file does not, and the one
// question and save step every way of dropping such a set goes through.
#include "core/app_state.h"
#include "core/dialogs.h"

#include <QString>

namespace vimble {

// The question asked before unsaved work is dropped, in every editor.
inline const QString kUnsavedQuestion = QStringLiteral("データーが変更されています。登録しますか？");

// The composed part of the set in memory.
StoredSet current_set(const AppState& state);
// Puts a set back into memory; the slot count follows the grid as a load's does.
void restore_set(AppState& state, const StoredSet& set);
// The set in memory is what its file now holds (after a load or a save).
void mark_set_stored(AppState& state);

// Nothing composed: no program, and no slot with a text, keys, a name or a count.
bool set_is_blank(const AppState& state);
// With a current file: the set differs from what the file holds. Without one:
// the set is not blank.
bool has_unsaved_changes(const AppState& state);

// The save step: asks for the name (the current file by default), refuses a
// name that cannot be loaded back, says which characters the file cannot hold,
// writes, and makes the file current. False when nothing was written.
bool save_command_set(AppState& state, Dialogs& dialogs);

// Before an action drops the set: with unsaved work, asks; Yes saves through
// the save step, No drops. True when the action may go on (No, or Yes and
// saved, or nothing unsaved); false keeps everything (Cancel, or no save).
bool may_drop_unsaved_set(AppState& state, Dialogs& dialogs);

}  // namespace vimble
