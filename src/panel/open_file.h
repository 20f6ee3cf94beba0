#pragma once
// Command files handed to the program from outside (command line, a second
// copy, a file manager): checked before anything in memory changes. The
// panel's open_command_file and open_when_free live in open_file.cpp too.
#include "core/app_state.h"

#include <QString>

namespace vimble {

// True when the file starts with a version text that begins with "Vimble",
// the check every load makes.
bool looks_like_command_file(const QString& path);

// The recent-list entry for a file: its bare name when it lies in the
// program folder, else its absolute path.
QString recent_name(const AppState& state, const QString& path);

}  // namespace vimble
