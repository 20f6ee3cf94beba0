#pragma once
// sway's IPC socket (SWAYSOCK), for what no Wayland protocol lets a client
// ask: sway places a floating X11 window at the middle of the output and
// ignores where the window asks to be.
#include <QPoint>
#include <QString>

namespace vimble {

// Whether sway's IPC socket is named in the environment.
bool sway_ipc_available();

// Runs a sway command ("[id=…] move right 10 px"); false with why set when
// sway cannot be reached or refuses it.
bool sway_command(const QString& command, QString* why = nullptr);

// Moves the X11 window xid (a floating window) so that its content's top
// left corner is at topLeft, as the user would drag it there.
bool sway_place_x11_window(unsigned long xid, QPoint topLeft, QString* why = nullptr);

}  // namespace vimble
