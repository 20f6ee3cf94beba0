#pragma once
// The desktop services on an X11 display (XTest, XKB, X-Resource, EWMH).
#include "platform/desktop.h"

#include <QString>

#include <memory>

namespace vimble {

struct X11DesktopOptions {
  // How long a remapped spare keycode stays bound after the server has
  // delivered the last key that used it, before it may be bound to another
  // character. Clients look a keycode up when they handle the key, not when
  // it is sent, so this covers the time a busy client takes to catch up.
  int remapHoldMs = 40;
  // The spare keycodes are given back this long after the last typing.
  int restoreIdleMs = 1000;
};

// Null (and error set) when no X display can be opened or it lacks XTest/XKB.
std::unique_ptr<Desktop> make_x11_desktop(QString* error = nullptr,
                                          const X11DesktopOptions& options = {});

}  // namespace vimble
