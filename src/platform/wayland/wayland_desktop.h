#pragma once
// The desktop services in a Wayland session whose compositor lets clients
// type (virtual keyboard), point (virtual pointer) and see and activate the
// other clients' windows (foreign toplevels): sway and the other wlroots
// compositors. The panel itself stays an X11 window under XWayland.
#include "platform/desktop.h"

#include <QString>

#include <memory>

namespace vimble {

// Null, with why set ("no zwlr_virtual_pointer_manager_v1"), when no Wayland
// compositor answers on WAYLAND_DISPLAY or it lacks one of the protocols.
// panelDesktop serves the panel's own X11 window (its stacking); it is taken
// over only when a Wayland desktop is returned, and may be null.
std::unique_ptr<Desktop> make_wayland_desktop(std::unique_ptr<Desktop>& panelDesktop, QString* why = nullptr);

}  // namespace vimble
