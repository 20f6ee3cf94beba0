#include "platform/input_maps.h"

#include <algorithm>
#include <cmath>

namespace vimble {

uint32_t named_key_keysym(NamedKey key) {
  switch (key) {
    case NamedKey::Backspace: return 0xff08;
    case NamedKey::Break: return 0xff6b;
    case NamedKey::CapsLock: return 0xffe5;
    case NamedKey::Delete: return 0xffff;
    case NamedKey::Down: return 0xff54;
    case NamedKey::End: return 0xff57;
    case NamedKey::Enter: return 0xff0d;
    case NamedKey::Escape: return 0xff1b;
    case NamedKey::Help: return 0xff6a;
    case NamedKey::Home: return 0xff50;
    case NamedKey::Insert: return 0xff63;
    case NamedKey::Left: return 0xff51;
    case NamedKey::NumLock: return 0xff7f;
    case NamedKey::PageDown: return 0xff56;
    case NamedKey::PageUp: return 0xff55;
    case NamedKey::PrintScreen: return 0xff61;
    case NamedKey::Right: return 0xff53;
    case NamedKey::ScrollLock: return 0xff14;
    case NamedKey::Tab: return 0xff09;
    case NamedKey::Up: return 0xff52;
    case NamedKey::Add: return 0xffab;
    case NamedKey::Subtract: return 0xffad;
    case NamedKey::Multiply: return 0xffaa;
    case NamedKey::Divide: return 0xffaf;
    default: break;
  }
  if (key >= NamedKey::F1 && key <= NamedKey::F16)
    return 0xffbe + static_cast<uint32_t>(static_cast<int>(key) - static_cast<int>(NamedKey::F1));
  return 0;
}

uint32_t char_keysym(char32_t c) {
  switch (c) {
    case U'\b': return 0xff08;
    case U'\t': return 0xff09;
    case U'\n':
    case U'\r': return 0xff0d;
    case 0x1b: return 0xff1b;
    case 0x7f: return 0xffff;
    default: break;
  }
  if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) return c;
  if (c < 0x100 || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return 0;
  return 0x01000000u | c;
}

char32_t keysym_char(uint32_t keysym) {
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) return keysym;
  if ((keysym & 0xff000000u) == 0x01000000u) {
    const char32_t c = keysym & 0x00ffffffu;
    return c >= 0x100 && c <= 0x10ffff ? c : 0;
  }
  if (keysym == 0x20ac) return 0x20ac;  // EuroSign, on many European layouts
  return 0;
}

uint32_t vk_keysym(int vk) {
  if (vk >= 0x30 && vk <= 0x39) return static_cast<uint32_t>(vk);         // 0..9
  if (vk >= 0x41 && vk <= 0x5a) return static_cast<uint32_t>(vk + 0x20);  // a..z
  if (vk >= 0x60 && vk <= 0x69) return 0xffb0 + static_cast<uint32_t>(vk - 0x60);  // KP_0..KP_9
  if (vk >= 0x70 && vk <= 0x87) return 0xffbe + static_cast<uint32_t>(vk - 0x70);  // F1..F24
  switch (vk) {
    case 0x03: return 0xff6b;  // VK_CANCEL: Break
    case 0x08: return 0xff08;  // BackSpace
    case 0x09: return 0xff09;  // Tab
    case 0x0c: return 0xff0b;  // Clear
    case 0x0d: return 0xff0d;  // Return
    case 0x10: return 0xffe1;  // Shift_L
    case 0x11: return 0xffe3;  // Control_L
    case 0x12: return 0xffe9;  // Alt_L
    case 0x13: return 0xff13;  // Pause
    case 0x14: return 0xffe5;  // Caps_Lock
    case 0x1b: return 0xff1b;  // Escape
    case 0x20: return 0x0020;  // space
    case 0x21: return 0xff55;  // Prior
    case 0x22: return 0xff56;  // Next
    case 0x23: return 0xff57;  // End
    case 0x24: return 0xff50;  // Home
    case 0x25: return 0xff51;  // Left
    case 0x26: return 0xff52;  // Up
    case 0x27: return 0xff53;  // Right
    case 0x28: return 0xff54;  // Down
    case 0x29: return 0xff60;  // Select
    case 0x2a: return 0xff61;  // Print (VK_PRINT)
    case 0x2b: return 0xff62;  // Execute
    case 0x2c: return 0xff61;  // Print (VK_SNAPSHOT)
    case 0x2d: return 0xff63;  // Insert
    case 0x2e: return 0xffff;  // Delete
    case 0x2f: return 0xff6a;  // Help
    case 0x5b: return 0xffeb;  // Super_L
    case 0x5c: return 0xffec;  // Super_R
    case 0x5d: return 0xff67;  // Menu
    case 0x6a: return 0xffaa;  // KP_Multiply
    case 0x6b: return 0xffab;  // KP_Add
    case 0x6c: return 0xffac;  // KP_Separator
    case 0x6d: return 0xffad;  // KP_Subtract
    case 0x6e: return 0xffae;  // KP_Decimal
    case 0x6f: return 0xffaf;  // KP_Divide
    case 0x90: return 0xff7f;  // Num_Lock
    case 0x91: return 0xff14;  // Scroll_Lock
    case 0xa0: return 0xffe1;  // Shift_L
    case 0xa1: return 0xffe2;  // Shift_R
    case 0xa2: return 0xffe3;  // Control_L
    case 0xa3: return 0xffe4;  // Control_R
    case 0xa4: return 0xffe9;  // Alt_L
    case 0xa5: return 0xffea;  // Alt_R
    // The punctuation keys, as on a US keyboard.
    case 0xba: return ';';
    case 0xbb: return '=';
    case 0xbc: return ',';
    case 0xbd: return '-';
    case 0xbe: return '.';
    case 0xbf: return '/';
    case 0xc0: return '`';
    case 0xdb: return '[';
    case 0xdc: return '\\';
    case 0xdd: return ']';
    case 0xde: return '\'';
    default: return 0;
  }
}

int absolute_to_pixel(int v, int screenPixels) {
  if (screenPixels <= 1) return 0;
  const long long cv = std::clamp(v, 0, 65535);
  // Exact rational rounding (halves up) avoids floating point drift at the edges.
  const long long num = cv * (screenPixels - 1);
  return static_cast<int>((2 * num + 65535) / (2 * 65535));
}

}  // namespace vimble
