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

uint32_t press_key_keysym(PressKey key) {
  switch (key) {
    case PressKey::Tab: return 0xff09;
    case PressKey::Enter: return 0xff0d;
    case PressKey::Escape: return 0xff1b;
    case PressKey::Shift: return 0xffe1;
    case PressKey::Ctrl: return 0xffe3;
  }
  return 0;
}

int absolute_to_pixel(int v, int screenPixels) {
  if (screenPixels <= 1) return 0;
  const long long cv = std::clamp(v, 0, 65535);
  // Exact rational rounding (halves up) avoids floating point drift at the edges.
  const long long num = cv * (screenPixels - 1);
  return static_cast<int>((2 * num + 65535) / (2 * 65535));
}

}  // namespace vimble
