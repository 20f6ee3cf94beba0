#pragma once
// The desktop services on an X11 display (XTest, XKB, X-Resource, EWMH).
#include "platform/desktop.h"

#include <QString>

#include <memory>

namespace vimble {

struct X11DesktopOptions {
  // A client looks a keycode up when it handles the key, not when the key is
  // sent. So a remapped spare keycode is bound to another character only
  // after (1) the server has delivered every key that used it, (2) the
  // focused client has been seen fetching the mapping after a later change
  // (or fenceTimeoutMs has passed), and (3) remapHoldMs has passed since the
  // delivery (longer when the client answered the fence slowly), which
  // covers clients that fetch the mapping lazily.
  // When the focused window answers _NET_WM_PING within pingTimeoutMs of a
  // ping sent after the keys, it has read them: no fence and no hold.
  int remapHoldMs = 150;
  int fenceTimeoutMs = 200;
  int pingTimeoutMs = 1500;
  // The spare keycodes are given back this long after the last typing.
  int restoreIdleMs = 1000;
  // A focused client that has not read its last keys (stopped, or busy) still
  // needs their keycodes bound: they are given back, or bound again in the
  // middle of a text, once it has, once its window is gone, or after
  // readPatienceMs, looking every readRetryMs.
  int readPatienceMs = 30000;
  int readRetryMs = 250;
};

// Null (and error set) when no X display can be opened or it lacks XTest/XKB.
std::unique_ptr<Desktop> make_x11_desktop(QString* error = nullptr,
                                          const X11DesktopOptions& options = {});

}  // namespace vimble
