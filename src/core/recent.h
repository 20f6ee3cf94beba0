#pragma once
// The recent-file list (settings.recentFiles, recentIndex) and its ten File-menu
// items (AppState::recentItems[1..10]; item k shows entry k - 1).
#include "core/app_state.h"

#include <QString>

#include <cstdint>

namespace vimble {

// "&<digit> <entry>", digit k for items 1 to 9 and 0 for item 10.
QString recent_caption(int item, const QString& entry);

// Start-up: normalises names, drops entries whose file is gone, closes the gaps,
// and sets up the ten menu items.
void recent_check(AppState& state);

// recentIndex = item - 1 and the check mark moves to item (none for 0).
void recent_mark(AppState& state, int16_t item);

// Puts name at the top of the list (case-sensitive match) and makes it current.
void recent_add(AppState& state, const QString& name);

// The current entry, settings.recentFiles[recentIndex]; "" with none.
QString current_recent_name(const AppState& state);

// Takes name out of the list, keeping recentIndex on the current file.
void recent_remove(AppState& state, const QString& name);

}  // namespace vimble
