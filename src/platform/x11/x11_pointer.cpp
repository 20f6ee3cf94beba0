// The pointer through XTest.

#include "platform/input_maps.h"

#include <QElapsedTimer>

#include <thread>

#include "platform/x11/x11_desktop_internal.h"

#include <X11/extensions/XTest.h>

namespace vimble::x11 {

void X11Desktop::pointer_action(const PointerAction& action) {
  finish_start_up();
  const int screen = DefaultScreen(dpy_);
  // A button goes down or up "at" the point: the pointer goes there first.
  XTestFakeMotionEvent(dpy_, screen, absolute_to_pixel(action.x, DisplayWidth(dpy_, screen)),
                       absolute_to_pixel(action.y, DisplayHeight(dpy_, screen)), CurrentTime);
  if (action.kind != PointerKind::Move) {
    const unsigned button = action.button == PointerButton::Left ? 1 : action.button == PointerButton::Right ? 3 : 2;
    const bool down = action.kind == PointerKind::Press;
    // Listed before it goes down, unlisted once it is up.
    if (down) {
      buttonsDown_.insert(button);
      update_record();
    }
    XTestFakeButtonEvent(dpy_, button, down ? True : False, CurrentTime);
    if (!down) {
      buttonsDown_.erase(button);
      update_record();
    }
    wait_button_state(button, down);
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
