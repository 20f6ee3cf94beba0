// The STOP key and the hotkeys, grabbed on the root window of the display.
#include <QTimer>

#include "core/hotkeys.h"
#include "platform/x11/x11_key_grabs.h"

#include <X11/keysym.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>

namespace vimble::x11 {
namespace {

constexpr int kNoHotkey = INT_MIN;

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

// Every combination of the given modifier bits, none first.
std::vector<unsigned> combinations(const std::vector<unsigned>& masks) {
  std::vector<unsigned> states{0};
  for (unsigned m : masks) {
    const size_t n = states.size();
    for (size_t i = 0; i < n; ++i)
      if (!(states[i] & m)) states.push_back(states[i] | m);
  }
  return states;
}

}  // namespace

KeySym key_name_keysym(const QString& name) {
  if (name.isEmpty()) return NoSymbol;
  return XStringToKeysym(name.toLatin1().constData());
}

KeySym hotkey_keysym(const QString& key) {
  const QList<uint> code = key.toUcs4();
  if (code.size() == 1 && code[0] > 0x20) {
    const uint c = QChar::toLower(char32_t(code[0]));
    if (c < 0x100) return c;  // Latin-1 keysyms are their characters
    return 0x01000000 | c;
  }
  static const std::pair<const char*, const char*> kShortNames[] = {
      {"Esc", "Escape"},   {"Backspace", "BackSpace"}, {"Del", "Delete"}, {"Ins", "Insert"},
      {"PgUp", "Prior"},   {"PgDown", "Next"},        {"Enter", "KP_Enter"}, {"Space", "space"},
      {"SysReq", "Sys_Req"}, {"CapsLock", "Caps_Lock"}, {"NumLock", "Num_Lock"},
      {"ScrollLock", "Scroll_Lock"}, {"Backtab", "ISO_Left_Tab"}};
  for (const auto& [shortName, xName] : kShortNames)
    if (key.compare(QLatin1String(shortName), Qt::CaseInsensitive) == 0) return key_name_keysym(QLatin1String(xName));
  const bool ascii = key.toLatin1() == key.toUtf8() && !key.contains(QChar(0));
  return ascii ? key_name_keysym(key) : NoSymbol;
}

KeyGrabs::~KeyGrabs() { release_all(); }

void KeyGrabs::release_all() {
  notifier_.reset();
  if (dpy_) {
    give_back_all();
    if (holding_ || hotkeyHold_) XUngrabKeyboard(dpy_, CurrentTime);
    XCloseDisplay(dpy_);
    dpy_ = nullptr;
  }
  grabs_.clear();
  suspended_ = false;
  holding_ = false;
  waitRelease_ = false;
  stopCode_ = 0;
  pressedHotkey_ = kNoHotkey;
  pressedCode_ = 0;
  hotkeyHold_ = false;
}

bool KeyGrabs::open(QString* why) {
  if (dpy_) return true;
  dpy_ = XOpenDisplay(nullptr);
  if (!dpy_) {
    if (why) *why = QStringLiteral("the X display cannot be opened");
    return false;
  }
  root_ = DefaultRootWindow(dpy_);
  pressedHotkey_ = kNoHotkey;
  find_lock_states();
  notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(dpy_), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { read_events(); });
  return true;
}

void KeyGrabs::close_when_idle() {
  if (grabs_.empty() && dpy_ && !holding_ && !hotkeyHold_) release_all();
}

KeyGrabs::Grab* KeyGrabs::find(int id) {
  auto it = std::find_if(grabs_.begin(), grabs_.end(), [id](const Grab& g) { return g.id == id; });
  return it == grabs_.end() ? nullptr : &*it;
}

void KeyGrabs::remove(int id) {
  Grab* g = find(id);
  if (!g) return;
  give_back(*g);
  grabs_.erase(grabs_.begin() + (g - grabs_.data()));
  if (id == kStopId) stopCode_ = 0;
  // Two grabs may share a state (Shift+Pause as a hotkey, Pause as the STOP
  // key): the others take theirs again.
  if (!suspended_)
    for (Grab& other : grabs_)
      if (other.held) take(other);
}

bool KeyGrabs::grab_stop_key(const QString& keyName, std::function<void()> onPress, QString* why) {
  remove(kStopId);
  if (keyName.isEmpty()) {
    close_when_idle();
    return true;
  }
  auto fail = [&](const QString& text) {
    if (why) *why = text;
    close_when_idle();
    return false;
  };
  Grab g;
  g.name = keyName;
  const bool ascii = keyName.toLatin1() == keyName.toUtf8() && !keyName.contains(QChar(0));
  g.keysym = ascii ? key_name_keysym(keyName) : NoSymbol;
  if (!g.keysym) return fail(QStringLiteral("\"%1\" is not the name of an X key").arg(keyName));
  QString whyNot;
  if (!open(&whyNot)) return fail(keyName + QStringLiteral(" cannot be grabbed: ") + whyNot);
  g.onPress = std::move(onPress);
  if (!add(std::move(g), why)) {
    close_when_idle();
    return false;
  }
  stopCode_ = find(kStopId)->code;
  read_events();  // anything the round trips above have already queued
  return true;
}

bool KeyGrabs::grab_hotkey(int id, const QString& combination, std::function<void()> onPress, QString* why) {
  if (id == kStopId) id = kStopId - 1;  // never mistaken for the STOP key
  remove(id);
  if (combination.trimmed().isEmpty()) {
    close_when_idle();
    return true;
  }
  Grab g;
  g.id = id;
  g.name = combination;
  QString whyNot;
  if (!open(&whyNot)) {
    if (why) *why = combination + QStringLiteral(" cannot be grabbed: ") + whyNot;
    return false;
  }
  if (!modifiers_for(combination, g, why)) {
    close_when_idle();
    return false;
  }
  const Grab* stop = find(kStopId);
  if (stop && !g.mods && XKeysymToKeycode(dpy_, g.keysym) == stop->code) {
    if (why) *why = combination + QStringLiteral(" is the STOP key");
    close_when_idle();
    return false;
  }
  g.onPress = std::move(onPress);
  if (!add(std::move(g), why)) {
    close_when_idle();
    return false;
  }
  read_events();
  return true;
}

bool KeyGrabs::modifiers_for(const QString& combination, Grab& grab, QString* why) const {
  const KeyCombination c = parse_combination(combination);
  grab.keysym = c.valid() ? hotkey_keysym(c.key) : NoSymbol;
  if (!grab.keysym) {
    if (why) *why = QStringLiteral("\"%1\" is not a key combination").arg(combination);
    return false;
  }
  grab.mods = (c.ctrl ? ControlMask : 0) | (c.shift ? ShiftMask : 0);
  if ((c.alt && !altMask_) || (c.super && !superMask_)) {
    if (why) *why = combination + QStringLiteral(": the keyboard has no %1 key").arg(c.alt ? "Alt" : "Super");
    return false;
  }
  grab.mods |= (c.alt ? altMask_ : 0) | (c.super ? superMask_ : 0);
  return true;
}

bool KeyGrabs::add(Grab g, QString* why) {
  auto fail = [&](const QString& text) {
    if (why) *why = text;
    return false;
  };
  g.code = XKeysymToKeycode(dpy_, g.keysym);
  if (!g.code) return fail(g.name + QStringLiteral(" is not on the keyboard"));
  // Shift, Ctrl, Alt and the like are pressed by the typing itself, and the
  // grab wants them up.
  if (modifier_bits(g.code) & ~lockMask_) return fail(g.name + QStringLiteral(" is a modifier key"));
  fill_states(g);
  if (!suspended_ && !take(g)) return fail(g.name + QStringLiteral(" is grabbed by another program"));
  grabs_.push_back(std::move(g));
  return true;
}

void KeyGrabs::find_lock_states() {
  XModifierKeymap* map = XGetModifierMapping(dpy_);
  std::vector<unsigned> locks{LockMask};
  // A text being typed holds Shift, Ctrl, Alt or AltGr at times: a press of
  // the STOP key then comes with them and must still be ours.
  std::vector<unsigned> held{ShiftMask, ControlMask};
  altMask_ = superMask_ = 0;
  if (map) {
    for (KeySym ks : {KeySym(XK_Num_Lock), KeySym(XK_Scroll_Lock)}) {
      const unsigned m = modifiers_of(map, XKeysymToKeycode(dpy_, ks));
      if (m && !(m & (ShiftMask | ControlMask))) locks.push_back(m);
    }
    auto notLock = [&locks](unsigned m) { return std::none_of(locks.begin(), locks.end(), [m](unsigned l) { return l & m; }); };
    for (KeySym ks : {KeySym(XK_Alt_L), KeySym(XK_ISO_Level3_Shift)}) {
      const unsigned m = modifiers_of(map, XKeysymToKeycode(dpy_, ks));
      if (m && notLock(m) && std::find(held.begin(), held.end(), m) == held.end()) held.push_back(m);
    }
    altMask_ = modifiers_of(map, XKeysymToKeycode(dpy_, XK_Alt_L));
    if (!altMask_ || !notLock(altMask_)) altMask_ = 0;
    superMask_ = modifiers_of(map, XKeysymToKeycode(dpy_, XK_Super_L));
    if (!superMask_ || !notLock(superMask_)) superMask_ = 0;
    XFreeModifiermap(map);
  }
  lockMask_ = 0;
  for (unsigned m : locks) lockMask_ |= m;
  heldMask_ = 0;
  for (unsigned m : held) heldMask_ |= m;
  // Every combination of the locks, so that Caps Lock or Num Lock being on
  // does not let a key through; the STOP key also with what typing holds.
  lockStates_ = combinations(locks);
  locks.insert(locks.end(), held.begin(), held.end());
  heldStates_ = combinations(locks);
}

void KeyGrabs::fill_states(Grab& g) const {
  if (g.id == kStopId) {
    g.states = heldStates_;
    return;
  }
  g.states.clear();
  for (unsigned s : lockStates_) g.states.push_back(s | g.mods);
}

unsigned KeyGrabs::modifier_bits(KeyCode code) const {
  XModifierKeymap* map = XGetModifierMapping(dpy_);
  if (!map) return 0;
  const unsigned mask = modifiers_of(map, code);
  XFreeModifiermap(map);
  return mask;
}

bool KeyGrabs::take(Grab& g) {
  const bool stop = g.id == kStopId;
  const bool no = refused(dpy_, [this, &g, stop] {
    // At a STOP key press the keyboard freezes until we have seen it (see
    // read_events); a hotkey's press and release simply come to us.
    for (unsigned state : g.states)
      XGrabKey(dpy_, g.code, state, root_, True, GrabModeAsync, stop ? GrabModeSync : GrabModeAsync);
  });
  g.held = !no;
  if (no) give_back(g);  // the combinations we did get
  return g.held;
}

void KeyGrabs::give_back(Grab& g) {
  if (!dpy_ || !g.code) return;
  refused(dpy_, [this, &g] {
    for (unsigned state : g.states) XUngrabKey(dpy_, g.code, state, root_);
  });
  g.held = false;
}

void KeyGrabs::give_back_all() {
  for (Grab& g : grabs_) give_back(g);
}

void KeyGrabs::take_all() {
  for (Grab& g : grabs_)
    if (!take(g))
      std::fprintf(stderr, "vimble: %s %s is grabbed by another program now; it does nothing\n",
                   g.id == kStopId ? "the STOP key" : "the hotkey", qPrintable(g.name));
}

bool KeyGrabs::covers(KeyCode code, unsigned mods) const {
  return code && std::any_of(grabs_.begin(), grabs_.end(), [&](const Grab& g) {
           return g.code == code && (mods == ~0u || g.id == kStopId || (mods & ~lockMask_) == g.mods);
         });
}

void KeyGrabs::suspend() {
  if (suspended_ || grabs_.empty()) return;
  give_back_all();  // round trips: the server has dropped the grabs before our key goes out
  suspended_ = true;
}

void KeyGrabs::resume() {
  if (!suspended_) return;
  suspended_ = false;
  take_all();
  read_events();
}

void KeyGrabs::read_events() {
  if (!dpy_) return;
  bool stopPressed = false, stopReleased = false;
  std::vector<int> fired;
  while (dpy_ && XPending(dpy_) > 0) {
    XEvent e;
    XNextEvent(dpy_, &e);
    if (e.type == KeyPress) {
      const unsigned mods = e.xkey.state & ~lockMask_;
      auto hot = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& g) {
        return g.id != kStopId && g.code == e.xkey.keycode && g.mods == mods;
      });
      if (hot != grabs_.end()) {
        // The run starts once the user has let go of the whole combination:
        // until then the keyboard stays ours, so that neither the key nor the
        // modifiers' releases reach the target, and the run's keys are not
        // typed into this grab.
        pressedHotkey_ = hot->id;
        pressedCode_ = e.xkey.keycode;
        if (!hotkeyHold_) {
          XGrabKeyboard(dpy_, root_, False, GrabModeAsync, GrabModeAsync, e.xkey.time);
          XFlush(dpy_);
          hotkeyHold_ = true;
        }
      } else if (stopCode_ && e.xkey.keycode == stopCode_ && !(e.xkey.state & ~(lockMask_ | heldMask_))) {
        stopPressed = true;
        stop_key_pressed(e.xkey);
      }
    } else if (e.type == KeyRelease) {
      if (e.xkey.keycode == stopCode_) stopReleased = true;
      if (pressedHotkey_ != kNoHotkey && e.xkey.keycode == pressedCode_) {
        // A key held down repeats as release and press at the same time.
        XEvent next;
        if (XPending(dpy_) > 0 && (XPeekEvent(dpy_, &next), next.type == KeyPress) &&
            next.xkey.keycode == e.xkey.keycode && next.xkey.time == e.xkey.time) {
          XNextEvent(dpy_, &next);
          continue;
        }
        fired.push_back(std::exchange(pressedHotkey_, kNoHotkey));
      }
    } else if (e.type == MappingNotify) {
      XRefreshKeyboardMapping(&e.xmapping);
      const XMappingEvent& m = e.xmapping;
      // Our own spare keycodes change the map all the time; only a change
      // that covers a grabbed key, or of the modifiers, can move a grab.
      bool covered = m.request == MappingModifier;
      for (const Grab& g : grabs_)
        covered = covered || (m.request == MappingKeyboard && g.code >= m.first_keycode &&
                              g.code < m.first_keycode + m.count);
      if (covered) mapping_changed();
    }
  }
  // Queued: a press may start a nested event loop (a run), and this one is
  // inside the notifier's handler.
  for (int id : fired) hotkey_let_go(id, 100);
  if (stopPressed && notifier_)
    QTimer::singleShot(0, notifier_.get(), [this] {
      Grab* g = find(kStopId);
      if (g && g->onPress) {
        const std::function<void()> onPress = g->onPress;
        onPress();
      }
      // The stopped text has sent its last key by the next turn of the loop.
      if (notifier_) QTimer::singleShot(0, notifier_.get(), [this] { end_hold(); });
    });
  if (stopReleased && waitRelease_) end_hold();
}

void KeyGrabs::stop_key_pressed(const XKeyEvent& e) {
  // From the press on, nothing typed may reach the target: the keys a text
  // still sends until the stop is heard, queued behind the frozen keyboard,
  // come to us. The grab outlives the key's release (a press and release sent
  // back to back would end it at once) until the stop has been handled.
  XGrabKeyboard(dpy_, root_, False, GrabModeAsync, GrabModeAsync, e.time);
  XAllowEvents(dpy_, AsyncKeyboard, CurrentTime);
  XFlush(dpy_);
  holding_ = true;
}

void KeyGrabs::end_hold() {
  if (!holding_ || !dpy_) return;
  // Never leave the keyboard frozen, whatever became of the grab.
  XAllowEvents(dpy_, AsyncKeyboard, CurrentTime);
  // Held down (or repeating), its own release must still come to us; it is
  // looked at again in a while in case that release was read already.
  char keys[32];
  XQueryKeymap(dpy_, keys);
  waitRelease_ = stopCode_ && (keys[stopCode_ / 8] & (1 << (stopCode_ % 8)));
  if (waitRelease_) {
    if (notifier_) QTimer::singleShot(100, notifier_.get(), [this] { end_hold(); });
    return;
  }
  holding_ = false;
  if (!hotkeyHold_) XUngrabKeyboard(dpy_, CurrentTime);
  XFlush(dpy_);
  close_when_idle();
}

// Waits (10 ms at a time, a second at most) until no key but a lock is down,
// gives the keyboard back and runs the hotkey.
void KeyGrabs::hotkey_let_go(int id, int triesLeft) {
  if (!dpy_ || !notifier_) return;
  char keys[32];
  XQueryKeymap(dpy_, keys);
  XModifierKeymap* map = XGetModifierMapping(dpy_);
  bool held = false;
  for (int code = 8; code < 256 && !held; ++code)
    held = (keys[code / 8] & (1 << (code % 8))) && !(map && (modifiers_of(map, KeyCode(code)) & lockMask_));
  if (map) XFreeModifiermap(map);
  if (held && triesLeft > 0) {
    QTimer::singleShot(10, notifier_.get(), [this, id, triesLeft] { hotkey_let_go(id, triesLeft - 1); });
    return;
  }
  if (hotkeyHold_ && pressedHotkey_ == kNoHotkey) {
    hotkeyHold_ = false;
    if (!holding_) XUngrabKeyboard(dpy_, CurrentTime);
    XFlush(dpy_);
  }
  // Queued: the run may start a nested event loop. The handler is looked up
  // then: a run may have changed the grabs.
  QTimer::singleShot(0, notifier_.get(), [this, id] {
    Grab* g = find(id);
    if (!g || !g->onPress) return;
    const std::function<void()> onPress = g->onPress;
    onPress();
  });
}

// A new keyboard layout can move a key or the lock modifiers. Our own spare
// keycodes change the map all the time: the grabs are taken again only when
// one of them moved, so that no key slips through in between.
void KeyGrabs::mapping_changed() {
  if (suspended_) return;
  const std::vector<Grab> before = grabs_;
  find_lock_states();
  bool moved = false;
  for (size_t i = 0; i < grabs_.size(); ++i) {
    Grab& g = grabs_[i];
    int perCode = 0;
    KeySym* syms = g.code ? XGetKeyboardMapping(dpy_, g.code, 1, &perCode) : nullptr;
    bool stays = false;
    for (int k = 0; syms && k < perCode; ++k) stays = stays || syms[k] == g.keysym;
    if (syms) XFree(syms);
    if (!stays) g.code = XKeysymToKeycode(dpy_, g.keysym);
    if (g.id != kStopId) modifiers_for(g.name, g, nullptr);
    fill_states(g);
    moved = moved || g.code != before[i].code || g.states != before[i].states;
  }
  if (!moved) return;
  for (Grab old : before) give_back(old);
  if (const Grab* stop = find(kStopId)) stopCode_ = stop->code;
  for (Grab& g : grabs_)
    if (g.code && !take(g))
      std::fprintf(stderr, "vimble: %s %s is grabbed by another program; it does nothing\n",
                   g.id == kStopId ? "the STOP key" : "the hotkey", qPrintable(g.name));
}

}  // namespace vimble::x11
