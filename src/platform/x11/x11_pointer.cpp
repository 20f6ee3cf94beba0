// The pointer through XTest.

#include "platform/input_maps.h"

#include <QElapsedTimer>

#include <thread>

#include "platform/x11/x11_desktop_internal.h"

#include <X11/extensions/XTest.h>

namespace vimble::x11 {

void X11Desktop::mouse_event(int flags, int x, int y) {
  finish_start_up();
  const int screen = DefaultScreen(dpy_);
  const bool absolute = flags & MOUSEEVENTF_ABSOLUTE;
  const int px = absolute_to_pixel(x, DisplayWidth(dpy_, screen));
  const int py = absolute_to_pixel(y, DisplayHeight(dpy_, screen));
  if (flags & MOUSEEVENTF_MOVE) {
    if (absolute) {
      XTestFakeMotionEvent(dpy_, screen, px, py, CurrentTime);
    } else {
      XTestFakeRelativeMotionEvent(dpy_, x, y, CurrentTime);
    }
  } else if (absolute && (flags & 0x7e)) {
    // A button transition "at" the point: the pointer goes there first.
    XTestFakeMotionEvent(dpy_, screen, px, py, CurrentTime);
  }
  struct {
    int flag;
    unsigned button;
    bool down;
  } const buttons[] = {
      {MOUSEEVENTF_LEFTDOWN, 1, true},   {MOUSEEVENTF_LEFTUP, 1, false},
      {MOUSEEVENTF_RIGHTDOWN, 3, true},  {MOUSEEVENTF_RIGHTUP, 3, false},
      {MOUSEEVENTF_MIDDLEDOWN, 2, true}, {MOUSEEVENTF_MIDDLEUP, 2, false},
  };
  for (const auto& b : buttons) {
    if (!(flags & b.flag)) continue;
    // Listed before it goes down, unlisted once it is up.
    if (b.down) {
      buttonsDown_.insert(b.button);
      update_record();
    }
    XTestFakeButtonEvent(dpy_, b.button, b.down ? True : False, CurrentTime);
    if (!b.down) {
      buttonsDown_.erase(b.button);
      update_record();
    }
    wait_button_state(b.button, b.down);
  }
  XSync(dpy_, False);
}

// A window manager's click-to-focus grab freezes the pointer after a press
// until it replays the click; a move sent meanwhile would carry the queued
// clicks to the new point. So each transition is awaited until the server's
// button state shows it.
void X11Desktop::wait_button_state(unsigned button, bool down) {
  const unsigned bit = Button1Mask << (button - 1);
  QElapsedTimer t;
  t.start();
  for (;;) {
    Window r, c;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    XQueryPointer(dpy_, root_, &r, &c, &rx, &ry, &wx, &wy, &mask);
    if (((mask & bit) != 0) == down || t.elapsed() > 500) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace vimble::x11
