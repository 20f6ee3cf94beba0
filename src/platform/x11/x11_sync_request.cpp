// The same proof for toolkit programs that redraw their whole window on an
// Expose, so their drawing cannot be told apart: the window manager's frame
// synchronisation (_NET_WM_SYNC_REQUEST). Such a program, asked with a value
// of ours and then given a configure and an Expose, sets its sync counter to
// that value once it has handled them and drawn, so after every event before.

#include "platform/x11/x11_desktop_internal.h"

#include <X11/Xatom.h>
#include <X11/extensions/sync.h>

namespace vimble::x11 {

// The watched window's top-level window, when it lists the protocol and
// names its counter.
void X11Desktop::find_sync_counter() {
  syncWindow_ = 0;
  syncCounter_ = 0;
  if (!syncAvailable_) return;
  const Window top = toplevel_of(watchedWindow_);
  if (!top || !lists_protocol(top, "_NET_WM_SYNC_REQUEST")) return;
  const auto counter = cardinal_property(top, atom("_NET_WM_SYNC_REQUEST_COUNTER"), XA_CARDINAL);
  if (counter.empty() || !counter[0]) return;
  syncWindow_ = top;
  syncCounter_ = counter[0];
}

// Asks for the next value: the request, then a configure of the window as
// it is (the program sets the counter only after one), before the Exposes.
void X11Desktop::ask_sync() {
  syncAsked_ = false;
  if (!syncWindow_ || !syncCounter_) return;
  XWindowAttributes wa{};
  Window child = 0;
  int x = 0, y = 0;
  const int errors = x_error_count();
  if (!XGetWindowAttributes(dpy_, syncWindow_, &wa) ||
      !XTranslateCoordinates(dpy_, syncWindow_, root_, 0, 0, &x, &y, &child) || x_error_count() != errors)
    return;
  // Far above what the window manager asks for, and new each time.
  syncValue_ = syncValue_ ? syncValue_ + 1 : (int64_t{1} << 40);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = syncWindow_;
  ev.xclient.message_type = atom("WM_PROTOCOLS");
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(atom("_NET_WM_SYNC_REQUEST"));
  ev.xclient.data.l[1] = CurrentTime;
  ev.xclient.data.l[2] = static_cast<long>(syncValue_ & 0xffffffff);
  ev.xclient.data.l[3] = static_cast<long>(syncValue_ >> 32);
  XSendEvent(dpy_, syncWindow_, False, NoEventMask, &ev);
  XEvent conf{};
  conf.xconfigure.type = ConfigureNotify;
  conf.xconfigure.event = conf.xconfigure.window = syncWindow_;
  // A configure sent by a client gives the position in root coordinates.
  conf.xconfigure.x = x - wa.border_width;
  conf.xconfigure.y = y - wa.border_width;
  conf.xconfigure.width = wa.width;
  conf.xconfigure.height = wa.height;
  conf.xconfigure.border_width = wa.border_width;
  conf.xconfigure.above = None;
  conf.xconfigure.override_redirect = False;
  XSendEvent(dpy_, syncWindow_, False, StructureNotifyMask, &conf);
  syncAsked_ = true;
}

// Whether the counter holds the value last asked for (a round trip).
bool X11Desktop::sync_answered() {
  if (!syncAsked_) return false;
  XSyncValue value;
  const int errors = x_error_count();
  if (!XSyncQueryCounter(dpy_, syncCounter_, &value) || x_error_count() != errors) {
    syncAsked_ = false;  // the counter went with its window
    return false;
  }
  return XSyncValueLow32(value) == static_cast<unsigned>(syncValue_ & 0xffffffff) &&
         XSyncValueHigh32(value) == static_cast<int>(syncValue_ >> 32);
}

void X11Desktop::start_sync() {
  int event = 0, error = 0, major = 0, minor = 0;
  syncAvailable_ = XSyncQueryExtension(dpy_, &event, &error) && XSyncInitialize(dpy_, &major, &minor);
}

}  // namespace vimble::x11
