// The STOP key grabbed on the root window of the display.
#include <QTimer>

#include "platform/x11/x11_stop_key.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>

namespace vimble::x11 {
namespace {

// A grab that another client holds fails with BadAccess, reported through the
// process-wide error handler: caught here for the grab connection only, so
// that it neither ends the program nor counts as someone else's error.
Display* grabDisplay = nullptr;
bool grabRefused = false;
XErrorHandler outerHandler = nullptr;
int on_grab_error(Display* d, XErrorEvent* e) {
  if (d == grabDisplay) {
    if (e->error_code == BadAccess) grabRefused = true;
    return 0;
  }
  return outerHandler ? outerHandler(d, e) : 0;
}

// Runs the requests and waits for their errors, if any, with our handler.
template <typename Requests>
bool refused(Display* d, Requests requests) {
  grabDisplay = d;
  grabRefused = false;
  outerHandler = XSetErrorHandler(on_grab_error);
  requests();
  XSync(d, False);
  XSetErrorHandler(outerHandler);
  grabDisplay = nullptr;
  return grabRefused;
}

// The modifier bits that a keycode sets, from the modifier map.
unsigned modifiers_of(XModifierKeymap* map, KeyCode code) {
  unsigned mask = 0;
  for (int mod = 0; code && mod < 8; ++mod)
    for (int k = 0; k < map->max_keypermod; ++k)
      if (map->modifiermap[mod * map->max_keypermod + k] == code) mask |= 1u << mod;
  return mask;
}

}  // namespace

KeySym key_name_keysym(const QString& name) {
  if (name.isEmpty()) return NoSymbol;
  return XStringToKeysym(name.toLatin1().constData());
}

StopKeyGrab::~StopKeyGrab() { release(); }

void StopKeyGrab::release() {
  notifier_.reset();
  if (dpy_) {
    give_back();
    XCloseDisplay(dpy_);
    dpy_ = nullptr;
  }
  held_ = false;
  suspended_ = false;
  holding_ = false;
  waitRelease_ = false;
  onPress_ = nullptr;
}

bool StopKeyGrab::grab(const QString& keyName, std::function<void()> onPress, QString* why) {
  release();
  auto fail = [why](const QString& text) {
    if (why) *why = text;
    return false;
  };
  if (keyName.isEmpty()) return true;
  name_ = keyName;
  const bool ascii = keyName.toLatin1() == keyName.toUtf8() && !keyName.contains(QChar(0));
  keysym_ = ascii ? key_name_keysym(keyName) : NoSymbol;
  if (!keysym_) return fail(QStringLiteral("\"%1\" is not the name of an X key").arg(keyName));
  dpy_ = XOpenDisplay(nullptr);
  if (!dpy_) return fail(keyName + QStringLiteral(" cannot be grabbed: the X display cannot be opened"));
  root_ = DefaultRootWindow(dpy_);
  code_ = XKeysymToKeycode(dpy_, keysym_);
  if (!code_) {
    release();
    return fail(keyName + QStringLiteral(" is not on the keyboard"));
  }
  find_lock_states();
  // Shift, Ctrl, Alt and the like are pressed by the typing itself, and the
  // grab wants them up.
  if (modifier_bits() & ~lockMask_) {
    release();
    return fail(keyName + QStringLiteral(" is a modifier key"));
  }
  if (!take()) {
    release();
    return fail(keyName + QStringLiteral(" is grabbed by another program"));
  }
  onPress_ = std::move(onPress);
  notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(dpy_), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { read_events(); });
  read_events();  // anything the round trips above have already queued
  return true;
}

void StopKeyGrab::find_lock_states() {
  XModifierKeymap* map = XGetModifierMapping(dpy_);
  std::vector<unsigned> locks{LockMask};
  // A text being typed holds Shift, Ctrl, Alt or AltGr at times: a press of
  // the STOP key then comes with them and must still be ours.
  std::vector<unsigned> held{ShiftMask, ControlMask};
  if (map) {
    for (KeySym ks : {KeySym(XK_Num_Lock), KeySym(XK_Scroll_Lock)}) {
      const unsigned m = modifiers_of(map, XKeysymToKeycode(dpy_, ks));
      if (m && !(m & (ShiftMask | ControlMask))) locks.push_back(m);
    }
    for (KeySym ks : {KeySym(XK_Alt_L), KeySym(XK_ISO_Level3_Shift)}) {
      const unsigned m = modifiers_of(map, XKeysymToKeycode(dpy_, ks));
      if (m && std::none_of(locks.begin(), locks.end(), [m](unsigned l) { return l & m; }) &&
          std::find(held.begin(), held.end(), m) == held.end())
        held.push_back(m);
    }
    XFreeModifiermap(map);
  }
  lockMask_ = 0;
  for (unsigned m : locks) lockMask_ |= m;
  heldMask_ = 0;
  for (unsigned m : held) heldMask_ |= m;
  // Every combination of the locks, so that Caps Lock or Num Lock being on
  // does not let the key through, and of what typing holds.
  locks.insert(locks.end(), held.begin(), held.end());
  states_.assign(1, 0);
  for (unsigned m : locks) {
    const size_t n = states_.size();
    for (size_t i = 0; i < n; ++i)
      if (!(states_[i] & m)) states_.push_back(states_[i] | m);
  }
}

unsigned StopKeyGrab::modifier_bits() const {
  XModifierKeymap* map = XGetModifierMapping(dpy_);
  if (!map) return 0;
  const unsigned mask = modifiers_of(map, code_);
  XFreeModifiermap(map);
  return mask;
}

bool StopKeyGrab::take() {
  const bool no = refused(dpy_, [this] {
    // The keyboard freezes at the press until we have seen it (see read_events).
    for (unsigned state : states_) XGrabKey(dpy_, code_, state, root_, True, GrabModeAsync, GrabModeSync);
  });
  held_ = !no;
  if (no) give_back();  // the combinations we did get
  return held_;
}

void StopKeyGrab::give_back() {
  if (!dpy_ || !code_) return;
  refused(dpy_, [this] {
    for (unsigned state : states_) XUngrabKey(dpy_, code_, state, root_);
  });
  held_ = false;
}

void StopKeyGrab::suspend() {
  if (!held_ || suspended_) return;
  give_back();  // a round trip: the server has dropped the grab before our key goes out
  suspended_ = true;
}

void StopKeyGrab::resume() {
  if (!suspended_) return;
  suspended_ = false;
  take();
  read_events();
}

void StopKeyGrab::read_events() {
  if (!dpy_) return;
  bool pressed = false, released = false;
  while (XPending(dpy_) > 0) {
    XEvent e;
    XNextEvent(dpy_, &e);
    if (e.type == KeyPress && e.xkey.keycode == code_ && !(e.xkey.state & ~(lockMask_ | heldMask_))) {
      pressed = true;
      // From the press on, nothing typed may reach the target: the keys a
      // text still sends until the stop is heard, queued behind the frozen
      // keyboard, come to us. The grab outlives the key's release (a press
      // and release sent back to back would end it at once) until the stop
      // has been handled.
      XGrabKeyboard(dpy_, root_, False, GrabModeAsync, GrabModeAsync, e.xkey.time);
      XAllowEvents(dpy_, AsyncKeyboard, CurrentTime);
      XFlush(dpy_);
      holding_ = true;
    } else if (e.type == KeyRelease && e.xkey.keycode == code_) {
      released = true;
    } else if (e.type == MappingNotify) {
      XRefreshKeyboardMapping(&e.xmapping);
      const XMappingEvent& m = e.xmapping;
      // Our own spare keycodes change the map all the time; only a change
      // that covers the key, or of the modifiers, can move the grab.
      if (m.request == MappingModifier ||
          (m.request == MappingKeyboard && code_ >= m.first_keycode && code_ < m.first_keycode + m.count))
        mapping_changed();
    }
  }
  // Queued: the press may start a nested event loop, and this one is inside
  // the notifier's handler.
  if (pressed && notifier_)
    QTimer::singleShot(0, notifier_.get(), [this] {
      if (onPress_) onPress_();
      // The stopped text has sent its last key by the next turn of the loop.
      QTimer::singleShot(0, notifier_.get(), [this] { end_hold(); });
    });
  else if (pressed)
    end_hold();
  if (released && waitRelease_) end_hold();
}

void StopKeyGrab::end_hold() {
  if (!holding_ || !dpy_) return;
  // Never leave the keyboard frozen, whatever became of the grab.
  XAllowEvents(dpy_, AsyncKeyboard, CurrentTime);
  // Held down (or repeating), its own release must still come to us; it is
  // looked at again in a while in case that release was read already.
  char keys[32];
  XQueryKeymap(dpy_, keys);
  waitRelease_ = keys[code_ / 8] & (1 << (code_ % 8));
  if (waitRelease_) {
    if (notifier_) QTimer::singleShot(100, notifier_.get(), [this] { end_hold(); });
    return;
  }
  holding_ = false;
  XUngrabKeyboard(dpy_, CurrentTime);
  XFlush(dpy_);
}

// A new keyboard layout can move the key or the lock modifiers.
void StopKeyGrab::mapping_changed() {
  if (suspended_ || !held_) return;
  int perCode = 0;
  KeySym* syms = XGetKeyboardMapping(dpy_, code_, 1, &perCode);
  bool stays = false;
  for (int i = 0; syms && i < perCode; ++i) stays = stays || syms[i] == keysym_;
  if (syms) XFree(syms);
  const KeyCode code = stays ? code_ : XKeysymToKeycode(dpy_, keysym_);
  const std::vector<unsigned> before = states_;
  find_lock_states();
  const std::vector<unsigned> after = states_;
  if (code == code_ && after == before) return;
  states_ = before;
  give_back();
  states_ = after;
  code_ = code;
  if (code_ && !take())
    std::fprintf(stderr, "vimble: the STOP key %s is grabbed by another program; it will not stop runs\n",
                 qPrintable(name_));
}

}  // namespace vimble::x11
