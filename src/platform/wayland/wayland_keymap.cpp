#include "platform/wayland/wayland_keymap.h"

#include "platform/input_maps.h"

#include <xkbcommon/xkbcommon.h>

#include <unordered_map>

namespace vimble::wayland {

uint32_t event_keysym(const KeyEvent& event) {
  switch (event.type) {
    case KeyEvent::Char: return char_keysym(event.ch);
    case KeyEvent::Key: return named_key_keysym(event.key);
    default: return 0;
  }
}

namespace {

// Keysym and evdev keycode (+8) of the keys with a fixed place.
struct FixedKey {
  uint32_t keysym;
  uint32_t keycode;
};
constexpr FixedKey kFixedKeys[] = {
    {0xff1b, 9},   {0xff08, 22},  {0xff09, 23},  {0xff0d, 36},  {0xffe3, 37},  {0xffe1, 50},  {0xffaa, 63},
    {0xffe9, 64},  {0xffe5, 66},  {0xffbe, 67},  {0xffbf, 68},  {0xffc0, 69},  {0xffc1, 70},  {0xffc2, 71},
    {0xffc3, 72},  {0xffc4, 73},  {0xffc5, 74},  {0xffc6, 75},  {0xffc7, 76},  {0xff7f, 77},  {0xff14, 78},
    {0xffad, 82},  {0xffab, 86},  {0xffc8, 95},  {0xffc9, 96},  {0xffaf, 106}, {0xff61, 107}, {0xff50, 110},
    {0xff52, 111}, {0xff55, 112}, {0xff51, 113}, {0xff53, 114}, {0xff57, 115}, {0xff54, 116}, {0xff56, 117},
    {0xff63, 118}, {0xffff, 119}, {0xff6b, 127}, {0xff6a, 146}, {0xffca, 191}, {0xffcb, 192}, {0xffcc, 193},
    {0xffcd, 194},
};

}  // namespace

uint32_t fixed_keycode(uint32_t keysym) {
  for (const FixedKey& k : kFixedKeys)
    if (k.keysym == keysym) return k.keycode;
  return 0;
}

const std::vector<uint32_t>& typing_keycodes() {
  static const std::vector<uint32_t> codes = [] {
    std::vector<uint32_t> v;
    for (uint32_t code = 9; code <= kLastKeycode; ++code) {
      bool taken = false;
      for (const FixedKey& k : kFixedKeys) taken = taken || k.keycode == code;
      if (!taken) v.push_back(code);
    }
    return v;
  }();
  return codes;
}

size_t keys_per_keymap() { return typing_keycodes().size(); }

uint32_t keycode_in(const std::vector<uint32_t>& keysyms, uint32_t keysym) {
  if (const uint32_t fixed = fixed_keycode(keysym)) return fixed;
  for (size_t i = 0; i < keysyms.size() && i < typing_keycodes().size(); ++i)
    if (keysyms[i] == keysym) return typing_keycodes()[i];
  return 0;
}

std::vector<KeymapRound> plan_keymap_rounds(const std::vector<KeyEvent>& events, size_t keysPerRound) {
  std::vector<KeymapRound> rounds;
  if (keysPerRound == 0 || keysPerRound > keys_per_keymap()) keysPerRound = keys_per_keymap();
  std::unordered_map<uint32_t, size_t> inRound;
  KeymapRound round;
  for (size_t i = 0; i < events.size(); ++i) {
    const uint32_t sym = event_keysym(events[i]);
    if (sym && !fixed_keycode(sym) && !inRound.count(sym)) {
      if (round.keysyms.size() == keysPerRound) {
        round.end = i;
        rounds.push_back(std::move(round));
        round = KeymapRound{i, i, {}};
        inRound.clear();
      }
      inRound.emplace(sym, round.keysyms.size());
      round.keysyms.push_back(sym);
    }
  }
  round.end = events.size();
  if (round.end > round.begin) rounds.push_back(std::move(round));
  return rounds;
}

namespace {

std::string keysym_name(uint32_t sym) {
  char name[64];
  if (xkb_keysym_get_name(sym, name, sizeof name) <= 0) return "NoSymbol";
  return name;
}

}  // namespace

std::string keymap_text(const std::vector<uint32_t>& keysyms) {
  std::string codes, symbols;
  auto add = [&](uint32_t code, const std::string& levels) {
    const std::string name = "<K" + std::to_string(code) + ">";
    codes += "    " + name + " = " + std::to_string(code) + ";\n";
    symbols += "    key " + name + " { [ " + levels + " ] };\n";
  };
  for (const FixedKey& k : kFixedKeys) add(k.keycode, keysym_name(k.keysym));
  for (size_t i = 0; i < keysyms.size() && i < typing_keycodes().size(); ++i) {
    const uint32_t sym = keysyms[i];
    const uint32_t upper = xkb_keysym_to_upper(sym);
    std::string levels = keysym_name(sym);
    if (upper != sym && xkb_keysym_to_lower(upper) == sym) levels += ", " + keysym_name(upper);
    add(typing_keycodes()[i], levels);
  }
  return "xkb_keymap {\n"
         "  xkb_keycodes \"vimble\" {\n    minimum = 8;\n    maximum = " + std::to_string(kLastKeycode) + ";\n" + codes +
         "  };\n"
         "  xkb_types \"vimble\" { include \"complete\" };\n"
         "  xkb_compatibility \"vimble\" { include \"complete\" };\n"
         "  xkb_symbols \"vimble\" {\n" + symbols +
         "    modifier_map Shift { <K" + std::to_string(fixed_keycode(kShiftKeysym)) + "> };\n"
         "    modifier_map Control { <K" + std::to_string(fixed_keycode(kControlKeysym)) + "> };\n"
         "    modifier_map Mod1 { <K" + std::to_string(fixed_keycode(kAltKeysym)) + "> };\n"
         "  };\n"
         "};\n";
}

}  // namespace vimble::wayland
