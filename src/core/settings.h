#pragma once
// Panel settings in the per-user settings store (QSettings INI, group "Window")
// and the recent-file list in <programFolder>/<appName>.ini.
#include "core/app_state.h"

#include <QString>

namespace vimble {

// file:// URL of help.html in the program folder.
QString builtin_support_address(const AppState& state);

// Path of the recent-file file: <programFolder>/<appName>.ini.
QString recent_file_path(const AppState& state);

// Reads every value into state.settings; a missing key, a value with no number,
// or one outside its field's range keeps the default. Then reads the ten recent
// files. supportAddress always ends up as the built-in address.
void setting_read(AppState& state);

// Writes every value as decimal text and rewrites the recent-file file (CR LF,
// ten lines). Failures are skipped silently.
void setting_write(const AppState& state);

// At close: stores the placement (twips), moves the current recent entry to the
// top, then setting_write.
void close_panel_state(AppState& state, int leftTw, int topTw, int widthTw, int heightTw);

// The program folder: $VIMBLE_HOME when set; else exeDir when it holds key.txt
// (a build tree: while its recent-file file names no file, sample.vmb beside the
// executable becomes the recent file);
// else $XDG_DATA_HOME/vimble (default ~/.local/share/vimble), created and seeded
// with key.txt, ReadMe.txt and help.html from exeDir or <exeDir>/../share/vimble;
// when it is created, also with sample.vmb as the recent file (<appName>.ini).
QString find_program_folder(const QString& exeDir, const QString& appName = QStringLiteral("vimble"));
// The same folder without creating or seeding anything.
QString locate_program_folder(const QString& exeDir);

}  // namespace vimble
