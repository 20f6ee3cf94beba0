#pragma once
// The keymaps a virtual keyboard uploads to type a key string: every keysym
// the text needs gets a keycode of its own, so any Unicode character types
// exactly and nothing depends on the user's layout. A text needing more keys
// than one keymap holds is typed in rounds, each with its own keymap.
// Pure: no Wayland, so the plan and the keymap text are testable alone.
#include "platform/key_string.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vimble::wayland {

// Every keymap holds the named keys (Return, Tab, F1, ...) and the modifier
// keys at the keycodes a standard (evdev) keyboard has them, so a program
// that looks keys up in a keymap it read earlier (GTK's key bindings do)
// still finds Return where it is. Characters take the other keycodes.
// The keycode (XKB numbering; the protocol's key is this minus 8) of a keysym
// that has a fixed place, 0 for the rest.
uint32_t fixed_keycode(uint32_t keysym);
// The keycodes left for characters, in order; X clients (programs under
// XWayland) take keycodes up to 255 only.
const std::vector<uint32_t>& typing_keycodes();
inline constexpr uint32_t kLastKeycode = 255;
// How many characters one keymap holds.
size_t keys_per_keymap();

// Real modifier bits of these keymaps, as the modifiers request sends them.
inline constexpr uint32_t kShiftMask = 1u << 0;
inline constexpr uint32_t kControlMask = 1u << 2;
inline constexpr uint32_t kAltMask = 1u << 3;  // Mod1, which Alt_L sets
inline constexpr uint32_t kShiftKeysym = 0xffe1, kControlKeysym = 0xffe3, kAltKeysym = 0xffe9;

// One round: events [begin, end) of the text, whose characters are typed
// with these keysyms at typing_keycodes() in order (keysyms with a fixed
// keycode are in every keymap and not listed).
struct KeymapRound {
  size_t begin = 0;
  size_t end = 0;
  std::vector<uint32_t> keysyms;
};

// The keysym a key event types (a character or a named key); 0 for
// modifier events and for characters no key types.
uint32_t event_keysym(const KeyEvent& event);

// Splits the events into rounds of at most keysPerRound distinct keysyms
// (0: keys_per_keymap()), keeping the order of first use. Modifier events
// belong to the round they fall in.
std::vector<KeymapRound> plan_keymap_rounds(const std::vector<KeyEvent>& events, size_t keysPerRound = 0);

// The keycode of a keysym in the keymap of these typing keysyms; 0 when it has none.
uint32_t keycode_in(const std::vector<uint32_t>& keysyms, uint32_t keysym);

// The XKB keymap text (NUL not included): the fixed keys at their keycodes
// and keysyms[i] at typing_keycodes()[i]. A
// character keysym with a capital (a, ä, α) gets it on the Shift level, so
// "+a" types "A" as on a real keyboard.
std::string keymap_text(const std::vector<uint32_t>& keysyms);

}  // namespace vimble::wayland
