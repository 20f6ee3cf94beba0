// Typing through a virtual keyboard: each round of a key string uploads a
// keymap holding exactly the keysyms it needs, then sends its keys. The
// compositor hands keymap and keys to the focused client in order on one
// connection, so a key is always read with the keymap it was sent with.
#include "platform/input_maps.h"
#include "platform/wayland/wayland_desktop_internal.h"

#include <QCoreApplication>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace vimble::wayland {

namespace {

// How often a long text lets the program's events run: a STOP is heard within this.
constexpr auto kTypingSlice = std::chrono::milliseconds(4);
constexpr uint32_t kKeymapFormatXkbV1 = 1;

uint32_t mod_mask(uint8_t mod) {
  return (mod & ModShift ? kShiftMask : 0) | (mod & ModCtrl ? kControlMask : 0) | (mod & ModAlt ? kAltMask : 0);
}

}  // namespace

bool WaylandDesktop::ensure_keyboard() {
  if (keyboard_) return true;
  keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboardManager_, seat_);
  if (!keyboard_) return false;
  keymapUploaded_ = false;
  upload_keymap({});
  return true;
}

void WaylandDesktop::upload_keymap(const std::vector<uint32_t>& keysyms) {
  const std::string text = keymap_text(keysyms);
  const int fd = memfd_create("vimble-keymap", MFD_CLOEXEC);
  if (fd < 0) {
    qWarning("typing: no memory file for the keymap");
    return;
  }
  const size_t size = text.size() + 1;  // with its NUL
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, text.c_str() + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The request takes its own copy of the descriptor.
  zwp_virtual_keyboard_v1_keymap(keyboard_, kKeymapFormatXkbV1, fd, static_cast<uint32_t>(size));
  ::close(fd);
  keymap_ = keysyms;
  keymapUploaded_ = true;
  send_modifiers();
}

void WaylandDesktop::send_key(uint32_t keycode, bool down) {
  zwp_virtual_keyboard_v1_key(keyboard_, now_ms(), keycode - 8, down ? 1 : 0);
}

void WaylandDesktop::send_modifiers() {
  zwp_virtual_keyboard_v1_modifiers(keyboard_, typingMods_ | heldMods_, 0, 0, 0);
}

bool WaylandDesktop::typing_stopped() {
  static thread_local auto lastPump = std::chrono::steady_clock::now();
  if (stopHeard_) return true;
  if (!typingStop_) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastPump < kTypingSlice) return false;
  wl_display_flush(display_);
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  lastPump = std::chrono::steady_clock::now();
  stopHeard_ = typingStop_();
  return stopHeard_;
}

bool WaylandDesktop::send_keys(const QString& text, bool wait) {
  const KeyStringResult parsed = parse_key_string(text);
  if (!parsed.ok()) {
    qWarning().noquote() << QStringLiteral("send_keys: \"%1\" at %2: %3; nothing typed")
                                .arg(text)
                                .arg(parsed.error->position)
                                .arg(parsed.error->message);
    return false;
  }
  if (!ensure_keyboard()) return false;
  read_events();
  typing_ = true;
  stopHeard_ = false;
  int modDepth[3] = {0, 0, 0};
  for (const KeymapRound& round : plan_keymap_rounds(parsed.events)) {
    // The round's keys keep their keycodes when the keymap in place holds them all.
    const bool held = std::all_of(round.keysyms.begin(), round.keysyms.end(),
                                  [this](uint32_t s) { return keycode_in(keymap_, s) != 0; });
    if (!held) upload_keymap(round.keysyms);
    for (size_t i = round.begin; i < round.end && !stopHeard_; ++i) {
      const KeyEvent& e = parsed.events[i];
      if (e.type == KeyEvent::ModDown || e.type == KeyEvent::ModUp) {
        for (int b = 0; b < 3; ++b)
          if (e.mod & (1 << b)) modDepth[b] = std::max(0, modDepth[b] + (e.type == KeyEvent::ModDown ? 1 : -1));
        typingMods_ = mod_mask((modDepth[0] ? ModShift : 0) | (modDepth[1] ? ModCtrl : 0) | (modDepth[2] ? ModAlt : 0));
        send_modifiers();
        continue;
      }
      const uint32_t code = keycode_in(keymap_, event_keysym(e));
      if (!code) continue;  // a control character no key types
      send_key(code, true);
      send_key(code, false);
      typing_stopped();
    }
    // The compositor has handed this round on before the next keymap goes.
    sync();
    if (stopHeard_) break;
  }
  if (typingMods_) {
    typingMods_ = 0;
    send_modifiers();
  }
  if (wait)
    sync();
  else
    wl_display_flush(display_);
  typing_ = false;
  if (std::exchange(releasePending_, false)) release_all();
  return true;
}

void WaylandDesktop::press_key(PressKey key, KeyDirection direction) {
  if (!ensure_keyboard()) return;
  const bool down = direction == KeyDirection::Down;
  // Every key press_key sends has a fixed keycode in every keymap.
  const uint32_t code = fixed_keycode(press_key_keysym(key));
  const uint32_t mask = key == PressKey::Shift ? kShiftMask : key == PressKey::Ctrl ? kControlMask : 0;
  if (!code) return;
  if (down) {
    keysDown_.insert(code);
  } else {
    const auto it = keysDown_.find(code);
    if (it == keysDown_.end()) return;
    keysDown_.erase(it);
  }
  send_key(code, down);
  if (mask) {
    if (down)
      heldMods_ |= mask;
    else if (!keysDown_.count(code))
      heldMods_ &= ~mask;
    send_modifiers();
  }
  sync();
}

// At the end, after release_all has let go of its keys: none stays down in
// the compositor whatever it does with a destroyed keyboard's keys.
void WaylandDesktop::destroy_keyboard() {
  if (!keyboard_) return;
  zwp_virtual_keyboard_v1_destroy(keyboard_);
  keyboard_ = nullptr;
  keymap_.clear();
  keymapUploaded_ = false;
}

}  // namespace vimble::wayland
