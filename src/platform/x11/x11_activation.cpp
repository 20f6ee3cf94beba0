// Activating and closing other programs' windows the way the window manager
// expects it: requests carry the time of the user's click (managers that
// prevent focus stealing refuse requests without a real time), and a window
// the manager does not focus in time gets the focus directly.

#include <QElapsedTimer>

#include "platform/x11/x11_desktop_internal.h"

#include <X11/Xatom.h>

#include <poll.h>

namespace vimble::x11 {
namespace {

// How long the window manager gets to give the focus before it is set
// directly, and how long the server then gets to show it.
constexpr int kManagerFocusMs = 400;
constexpr int kDirectFocusMs = 600;
// EWMH source indication: a pager or other tool acting for the user.
constexpr long kSourceUser = 2;

struct Watched {
  Window window;
  Window root;
  Atom atom;
};

// A change of the focus of the watched window (or inside it) or of the
// manager's active window.
Bool focus_news(Display*, XEvent* ev, XPointer arg) {
  const auto* w = reinterpret_cast<const Watched*>(arg);
  if (ev->type == FocusIn || ev->type == FocusOut) return ev->xfocus.window == w->window;
  return ev->type == PropertyNotify && ev->xproperty.window == w->root && ev->xproperty.atom == w->atom;
}

Bool clock_tick(Display*, XEvent* ev, XPointer arg) {
  const auto* w = reinterpret_cast<const Watched*>(arg);
  return ev->type == PropertyNotify && ev->xproperty.window == w->window && ev->xproperty.atom == w->atom;
}

// Takes the next event the predicate wants, blocking on the connection until
// one comes or ms have passed since t started; other events stay queued for
// their readers.
bool take_event(Display* dpy, XEvent* ev, Bool (*want)(Display*, XEvent*, XPointer), Watched& w,
                const QElapsedTimer& t, int ms) {
  for (;;) {
    // Also flushes our requests and reads what has arrived.
    if (XCheckIfEvent(dpy, ev, want, reinterpret_cast<XPointer>(&w))) return true;
    const qint64 left = ms - t.elapsed();
    if (left <= 0) return false;
    pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
    ::poll(&pfd, 1, static_cast<int>(left));
  }
}

// Adds event types to what this connection hears from a window, and puts the
// mask back afterwards.
class ExtraEvents {
 public:
  ExtraEvents(Display* dpy, Window w, long mask) : dpy_(dpy), w_(w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy_, w_, &a)) return;
    old_ = a.your_event_mask;
    XSelectInput(dpy_, w_, old_ | mask);
    set_ = true;
  }
  ~ExtraEvents() {
    if (set_) XSelectInput(dpy_, w_, old_);
  }
  ExtraEvents(const ExtraEvents&) = delete;
  ExtraEvents& operator=(const ExtraEvents&) = delete;

 private:
  Display* dpy_;
  Window w_;
  long old_ = 0;
  bool set_ = false;
};

}  // namespace

Window X11Desktop::active_window() {
  const auto now = cardinal_property(root_, atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
  return now.empty() ? 0 : static_cast<Window>(now[0]);
}

// The server's time now: the stamp of a property change on a window of ours.
Time X11Desktop::server_time() {
  const Atom tick = atom("_VIMBLE_CLOCK");
  if (!clockWindow_) {
    XSetWindowAttributes a{};
    a.event_mask = PropertyChangeMask;
    clockWindow_ = XCreateWindow(dpy_, root_, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &a);
  }
  XChangeProperty(dpy_, clockWindow_, tick, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
  Watched w{clockWindow_, root_, tick};
  QElapsedTimer t;
  t.start();
  XEvent ev;
  return take_event(dpy_, &ev, clock_tick, w, t, 2000) ? ev.xproperty.time : CurrentTime;
}

// The click being answered, else the server's time now: never CurrentTime,
// which managers that prevent focus stealing take for an old request.
Time X11Desktop::request_time() { return actionTime_ ? Time(actionTime_) : server_time(); }

bool X11Desktop::wm_supports(const char* name) {
  const Atom wanted = atom(name);
  for (unsigned long a : cardinal_property(root_, atom("_NET_SUPPORTED"), XA_ATOM))
    if (a == wanted) return true;
  return false;
}

// Waits, on the focus and property events themselves, until the server's
// focus is in w and (managerSays) the manager names w its active window.
bool X11Desktop::wait_for_focus(Window w, int ms, bool managerSays) {
  Watched news{w, root_, atom("_NET_ACTIVE_WINDOW")};
  QElapsedTimer t;
  t.start();
  for (;;) {
    if (focus_within(w) && (!managerSays || active_window() == w)) return true;
    XEvent ev;
    if (!take_event(dpy_, &ev, focus_news, news, t, ms)) return false;
    // One look at the state answers all the news that came together.
    while (XCheckIfEvent(dpy_, &ev, focus_news, reinterpret_cast<XPointer>(&news))) {
    }
  }
}

bool X11Desktop::activate_window(Window w) {
  // Keys typed next must reach this window: the wait is for the server's
  // focus, what keys go to. The manager's property alone can be stale: a
  // click on the panel has the manager focus the panel before the panel even
  // sees the click, and the property follows only later.
  const ExtraEvents focusEvents(dpy_, w, FocusChangeMask);
  const ExtraEvents rootEvents(dpy_, root_, PropertyChangeMask);
  if (wm_running()) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = kSourceUser;
    ev.xclient.data.l[1] = static_cast<long>(request_time());
    ev.xclient.data.l[2] = static_cast<long>(active_window());
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    if (wait_for_focus(w, kManagerFocusMs, true)) return true;
  }
  // No window manager, or one that has not given the focus (some refuse
  // what they take for focus stealing): raise and focus the window directly.
  XWindowAttributes a;
  const int before = x_error_count();
  if (!XGetWindowAttributes(dpy_, w, &a)) return false;
  if (a.map_state != IsViewable) XMapRaised(dpy_, w);
  XRaiseWindow(dpy_, w);
  XSync(dpy_, False);
  // The server ignores a focus change older than the last one, which the
  // manager may have made after the click: the time is taken now.
  XSetInputFocus(dpy_, w, RevertToParent, server_time());
  XSync(dpy_, False);
  if (x_error_count() != before) return false;
  return wait_for_focus(w, kDirectFocusMs, false);
}

// What Alt+F4 does in the window managers that bind it: the manager is asked
// to close the window; without one that can, the window's own delete protocol.
bool X11Desktop::close_window(Window w) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.format = 32;
  const int before = x_error_count();
  if (wm_running() && wm_supports("_NET_CLOSE_WINDOW")) {
    ev.xclient.message_type = atom("_NET_CLOSE_WINDOW");
    ev.xclient.data.l[0] = static_cast<long>(request_time());
    ev.xclient.data.l[1] = kSourceUser;
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  } else {
    const Atom del = atom("WM_DELETE_WINDOW");
    bool listed = false;
    for (unsigned long p : cardinal_property(w, atom("WM_PROTOCOLS"), XA_ATOM)) listed |= p == del;
    if (!listed) return false;
    ev.xclient.message_type = atom("WM_PROTOCOLS");
    ev.xclient.data.l[0] = static_cast<long>(del);
    ev.xclient.data.l[1] = static_cast<long>(request_time());
    XSendEvent(dpy_, w, False, NoEventMask, &ev);
  }
  XSync(dpy_, False);
  return x_error_count() == before;
}

}  // namespace vimble::x11
