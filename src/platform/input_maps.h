#pragma once
// Fixed mappings between the program's input codes and X keysyms / pixels.
// Keysyms are plain protocol numbers here, so this stays free of X headers.
#include "platform/desktop.h"
#include "platform/key_string.h"

#include <cstdint>

namespace vimble {

// Keysym of a named key of the key-string syntax.
uint32_t named_key_keysym(NamedKey key);

// Keysym that types this character: Latin-1 keysyms stand for themselves,
// the rest of Unicode is 0x01000000 | code point. 0 for characters that no
// key produces (control characters).
uint32_t char_keysym(char32_t c);

// Character a keysym types, or 0 when it types none (function keys, dead keys).
char32_t keysym_char(uint32_t keysym);

// Keysym of a key that press_key sends (Tab, Return, Escape, Shift_L, Control_L).
uint32_t press_key_keysym(PressKey key);

// Absolute pointer scale 0..65535 to a pixel of a screen side of screenPixels:
// round(v * (screenPixels - 1) / 65535), v clamped to 0..65535.
int absolute_to_pixel(int v, int screenPixels);

}  // namespace vimble
