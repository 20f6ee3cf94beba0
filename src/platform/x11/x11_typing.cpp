// Typing through XTest: key strings, single key events and releasing what is held.

#include "platform/input_maps.h"
#include "platform/key_string.h"

#include <QScopeGuard>
#include <QSocketNotifier>
#include <QtDebug>

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include "platform/x11/x11_desktop_internal.h"

#include <X11/extensions/XTest.h>
#include <poll.h>

namespace vimble::x11 {

void X11Desktop::set_mods(unsigned mods) {
  for (int bit = 0; bit < 8; ++bit) {
    const unsigned m = 1u << bit;
    if (!modKey_[bit] || (mods & m) == (heldMods_ & m)) continue;
    XTestFakeKeyEvent(dpy_, modKey_[bit], (mods & m) ? True : False, CurrentTime);
  }
  heldMods_ = mods;
}

void X11Desktop::tap_key(KeyCode kc) {
  const bool grabbed = keyGrabs_.covers(kc, heldMods_);
  if (grabbed) keyGrabs_.suspend();
  XTestFakeKeyEvent(dpy_, kc, True, CurrentTime);
  XTestFakeKeyEvent(dpy_, kc, False, CurrentTime);
  if (grabbed) resume_key_grabs();
}

// Once the server has delivered our presses of a grabbed key, it is grabbed again.
void X11Desktop::resume_key_grabs() {
  if (!keyGrabs_.suspended()) return;
  input_barrier();
  keyGrabs_.resume();
}

// How often a long text lets the program's events run: a STOP is heard
// within this, and the server never holds more than this much typing.
constexpr auto kTypingSlice = std::chrono::milliseconds(4);

bool X11Desktop::typing_stopped() {
  if (stopHeard_) return true;
  if (!typingStop_) return false;
  const auto now = Clock::now();
  if (now - lastPump_ < kTypingSlice) return false;
  // Keys already sent stay few: the server has handled them before more go.
  XSync(dpy_, False);
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  lastPump_ = Clock::now();
  stopHeard_ = typingStop_();
  return stopHeard_;
}

// Blocks until fd is readable (fd < 0: never) or ms have passed; true when
// it is readable. Inside a key text the program's events run meanwhile, and
// a STOP ends the wait at once (false).
bool X11Desktop::wait_readable(int fd, int ms) {
  if (ms <= 0) return false;
  if (!lets_events_run()) {
    if (fd < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      return false;
    }
    pollfd pfd{fd, POLLIN, 0};
    return ::poll(&pfd, 1, ms) > 0;
  }
  if (stopHeard_) return false;
  // The idle reader of recorded requests gives way while this wait watches
  // the same socket: one notifier per socket.
  QSocketNotifier* idleReader =
      recNotifier_ && recDpy_ && fd == ConnectionNumber(recDpy_) && recNotifier_->isEnabled() ? recNotifier_.get() : nullptr;
  if (idleReader) idleReader->setEnabled(false);
  const auto resume = qScopeGuard([idleReader] {
    if (idleReader) idleReader->setEnabled(true);
  });
  bool readable = false, late = false;
  std::optional<QSocketNotifier> notifier;
  if (fd >= 0) {
    notifier.emplace(static_cast<qintptr>(fd), QSocketNotifier::Read);
    QObject::connect(&*notifier, &QSocketNotifier::activated, [&] {
      readable = true;
      notifier->setEnabled(false);
    });
  }
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  QObject::connect(&deadline, &QTimer::timeout, [&late] { late = true; });
  deadline.start(ms);
  while (!readable && !late) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    lastPump_ = Clock::now();
    if ((stopHeard_ = typingStop_())) return false;
  }
  return readable;
}

// Keys a client known to answer Exposes may have been sent but not handled:
// what a STOP cannot take back stays this short.
constexpr int kUnhandledKeys = 32;

// Every kUnhandledKeys / 2 keys an Expose goes out; the typing goes on only
// once the one before has been answered, so the target is never more than
// about kUnhandledKeys keys behind.
void X11Desktop::pace_typing() {
  if (++keysSinceExpose_ < kUnhandledKeys / 2 || !knows_exposer()) return;
  if (exposeAsked_ && !expose_answered() && !wait_expose(opt_.readPatienceMs)) {
    // Stopped, or the window is gone: the next barrier will tell.
    exposeAsked_ = false;
    keysSinceExpose_ = 0;
    return;
  }
  keysSinceExpose_ = 0;
  ask_expose();
}

void X11Desktop::type_taps(const std::vector<Tap>& taps) {
  keysSinceExpose_ = 0;
  for (size_t i = 0; i < taps.size(); ++i) {
    if (typing_stopped()) break;
    pace_typing();
    if (stopHeard_) break;
    const Tap& t = taps[i];
    auto on = keys_.find(t.keysym);
    if (on != keys_.end()) {
      set_mods(on->second.mods | t.syntaxMods);
      tap_key(on->second.code);
      continue;
    }
    SpareSlot* s = slot_for(t.keysym);
    if (!s && bind_for(taps, i) > 0) s = slot_for(t.keysym);
    if (!s) {
      if (stopHeard_) break;
      qWarning("send_keys: no spare keycode to type keysym 0x%lx", static_cast<unsigned long>(t.keysym));
      continue;
    }
    // Shift selects the slot's level here; Ctrl and Alt still apply.
    set_mods(slotLevelMods_[s->level] | (t.syntaxMods & ~ShiftMask));
    tap_key(s->code);
    s->usedSinceSync = true;
    s->readConfirmed = false;
    s->typedInto = pingWindow_;
  }
  set_mods(0);
}

bool X11Desktop::send_keys(const QString& text, bool wait) {
  const KeyStringResult parsed = parse_key_string(text);
  if (!parsed.ok()) {
    qWarning().noquote() << QStringLiteral("send_keys: %1 at character %2 of \"%3\"; nothing sent")
                                .arg(parsed.error->message)
                                .arg(parsed.error->position + 1)
                                .arg(text);
    return false;
  }
  finish_start_up();
  check_keyboard_changes();
  watch_focus_client();

  std::vector<Tap> taps;
  taps.reserve(parsed.events.size());
  uint8_t syntax = 0;
  for (const KeyEvent& e : parsed.events) {
    switch (e.type) {
      case KeyEvent::ModDown: syntax |= e.mod; break;
      case KeyEvent::ModUp: syntax &= static_cast<uint8_t>(~e.mod); break;
      case KeyEvent::Key: taps.push_back({named_key_keysym(e.key), syntax_to_real(syntax)}); break;
      case KeyEvent::Char: {
        const uint32_t ks = char_keysym(e.ch);
        if (ks) taps.push_back({ks, syntax_to_real(syntax)});
        break;
      }
    }
  }

  // Keys the user holds, and Caps Lock, would change what the keys type:
  // release them for the typing and give them back afterwards. Buttons do not
  // change what a key types and are left alone: a button pressed again after
  // the typing stays down for good when its release came in the meantime.
  char keymap[32];
  XQueryKeymap(dpy_, keymap);
  std::vector<KeyCode> held;
  for (int kc = 8; kc < 256; ++kc)
    if (keymap[kc / 8] & (1 << (kc % 8))) held.push_back(static_cast<KeyCode>(kc));
  XkbStateRec state{};
  XkbGetState(dpy_, XkbUseCoreKbd, &state);
  const KeyCode caps = keycode_for(kCapsLock);
  const bool capsOn = (state.locked_mods & LockMask) && caps;

  // Listed before the first key goes down, so a kill mid-typing leaves nothing held.
  typing_ = true;
  stopHeard_ = false;
  lastPump_ = Clock::now();
  capsTurnedOff_ = capsOn;
  update_record();
  for (KeyCode kc : held) XTestFakeKeyEvent(dpy_, kc, False, CurrentTime);
  if (capsOn) tap_key(caps);
  heldMods_ = 0;

  type_taps(taps);

  if (capsOn) tap_key(caps);
  // Modifier keys come back; other keys would type again, and locks would toggle.
  for (KeyCode kc : held) {
    const unsigned m = modmap_[kc];
    if (m && !(m & (LockMask | numLockMask_)) && !pressedKeys_.count(kc))
      XTestFakeKeyEvent(dpy_, kc, True, CurrentTime);
  }
  for (KeyCode kc : held)
    if (pressedKeys_.count(kc)) XTestFakeKeyEvent(dpy_, kc, True, CurrentTime);

  if (wait) {
    sync_spares();  // presses the fence keycode
  }
  typing_ = false;
  capsTurnedOff_ = false;
  update_record();
  XFlush(dpy_);
  if (std::exchange(releasePending_, false)) {
    release_all();
    return true;
  }
  if (std::any_of(spares_.begin(), spares_.end(), [](const SpareSlot& s) { return s.bound != 0; }))
    restoreTimer_.start(opt_.restoreIdleMs);
  return true;
}

void X11Desktop::press_key(PressKey key, KeyDirection direction) {
  finish_start_up();
  const KeySym ks = press_key_keysym(key);
  check_keyboard_changes();
  const bool up = direction == KeyDirection::Up;
  KeyCode kc = keycode_for(ks);
  SpareSlot* s = nullptr;
  if (!kc) {
    s = slot_for(ks);
    if (s && s->level && !up) s = nullptr;  // a raw key event cannot add Shift
    if (!s && !up) {
      const std::vector<Tap> one{{ks, 0}};
      if (bind_for(one, 0, true) > 0) s = slot_for(ks);
    }
    if (!s || (s->level && !up)) {
      qWarning("press_key: no free keycode for keysym 0x%lx", static_cast<unsigned long>(ks));
      return;
    }
    kc = s->code;
  }
  if (!up && keyGrabs_.covers(kc)) keyGrabs_.suspend();
  if (!up) {
    // Listed before it goes down.
    pressedKeys_.insert(kc);
    update_record();
    pressedKeys_.erase(pressedKeys_.find(kc));
  }
  XTestFakeKeyEvent(dpy_, kc, up ? False : True, CurrentTime);
  if (up) {
    auto it = pressedKeys_.find(kc);
    if (it != pressedKeys_.end()) {
      pressedKeys_.erase(it);
      if (s && s->pinned > 0) --s->pinned;
    }
  } else {
    pressedKeys_.insert(kc);
    if (s) ++s->pinned;
  }
  if (s) {
    s->usedSinceSync = true;
    s->typedInto = 0;  // the focus may have moved since the last typing
    restoreTimer_.start(opt_.restoreIdleMs);
  }
  update_record();
  XFlush(dpy_);
  if (up && keyGrabs_.suspended() && !pressedKeys_.count(kc)) resume_key_grabs();
}

void X11Desktop::release_all() {
  // Called from the events a long text lets run (an ending signal): the text
  // ends at its next character and lets go of everything then.
  if (typing_) {
    releasePending_ = true;
    return;
  }
  set_mods(0);
  for (KeyCode kc : std::set<KeyCode>(pressedKeys_.begin(), pressedKeys_.end()))
    XTestFakeKeyEvent(dpy_, kc, False, CurrentTime);
  pressedKeys_.clear();
  for (SpareSlot& s : spares_) s.pinned = 0;
  for (unsigned b : buttonsDown_) XTestFakeButtonEvent(dpy_, b, False, CurrentTime);
  buttonsDown_.clear();
  restoreTimer_.stop();
  restore_spares();
  update_record();
  XSync(dpy_, False);
  resume_key_grabs();
}

}  // namespace vimble::x11
