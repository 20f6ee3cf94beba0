#pragma once
// Opens the command set windows from the panel: modal, centred on the screen.
#include "core/app_state.h"
#include "core/dialogs.h"

#include <QSize>

#include <functional>

class QWidget;

namespace vimble {

// The command set editor with the key sequence editor and the chooser behind
// it; closeTarget is close_target(). screenPixels is the screen size, in real
// pixels, that mouse texts replay onto (the capture window records against it).
// Returns when the editor has closed.
// hotkeyCheck tells whether a slot may take a hotkey (see KeySequenceEditor).
using HotkeyCheck = std::function<bool(int slot, const QString& combination, QString* message)>;
void open_command_set_editor(AppState& state, Dialogs& dialogs, QWidget* parent,
                             const std::function<void()>& closeTarget, QSize screenPixels,
                             const HotkeyCheck& hotkeyCheck = nullptr);

// The command file chooser alone. Returns when it has closed.
void open_command_file_chooser(AppState& state, Dialogs& dialogs, QWidget* parent,
                               const std::function<void()>& closeTarget);

// Moves window so that it is centred on over (outer frames).
void centre_on(QWidget* window, const QWidget* over);

}  // namespace vimble
