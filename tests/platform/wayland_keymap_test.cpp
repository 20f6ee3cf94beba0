// The keymaps the Wayland desktop uploads: every key of a text has a keycode
// of its own, in rounds when there are more than one keymap holds.
#include "platform/input_maps.h"
#include "platform/wayland/wayland_keymap.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <set>

namespace vimble::wayland {
namespace {

std::vector<KeyEvent> events_of(const QString& text) {
  const KeyStringResult r = parse_key_string(text);
  EXPECT_TRUE(r.ok()) << text.toStdString();
  return r.events;
}

QString distinct_kanji(int n) {
  QString s;
  for (int i = 0; i < n; ++i) s += QChar(char16_t(0x4e00 + i));
  return s;
}

// Round sizes for n distinct characters: full keymaps, then the rest.
std::vector<size_t> full_rounds(size_t n) {
  std::vector<size_t> v(n / keys_per_keymap(), keys_per_keymap());
  if (n % keys_per_keymap()) v.push_back(n % keys_per_keymap());
  return v;
}

TEST(WaylandKeymapRounds, SplitWhereTheKeysRunOut) {
  const struct {
    QString text;
    size_t perRound;
    std::vector<size_t> keysPerRound;
  } cases[] = {
      {QStringLiteral("abcabc"), 10, {3}},
      {QStringLiteral("aaaa{ENTER}{TAB}b"), 1, {1, 1}},  // named keys are in every keymap
      {QStringLiteral("+(ab)c"), 2, {2, 1}},
      {distinct_kanji(2000), 0, full_rounds(2000)},
      {QString(), 5, {}},
  };
  for (const auto& c : cases) {
    const auto events = events_of(c.text);
    const auto rounds = plan_keymap_rounds(events, c.perRound);
    std::vector<size_t> sizes;
    size_t next = 0;
    for (const auto& r : rounds) {
      sizes.push_back(r.keysyms.size());
      EXPECT_EQ(r.begin, next) << c.text.toStdString();
      next = r.end;
      // Every key event of the round finds its keysym in the round's keymap.
      for (size_t i = r.begin; i < r.end; ++i) {
        if (const uint32_t s = event_keysym(events[i])) {
          EXPECT_NE(keycode_in(r.keysyms, s), 0u);
        }
      }
      EXPECT_EQ(std::set<uint32_t>(r.keysyms.begin(), r.keysyms.end()).size(), r.keysyms.size());
    }
    EXPECT_EQ(next, events.size());
    EXPECT_EQ(sizes, c.keysPerRound) << c.text.toStdString();
  }
}

// What a client makes of the keymap: each keycode types its keysym, Shift
// gives the capital, and the modifier keys set the modifier bits sent.
TEST(WaylandKeymapText, ClientsReadEachKeyAsItsCharacter) {
  const std::vector<uint32_t> syms = {char_keysym(U'a'), char_keysym(U'日'), char_keysym(U'ä'),
                                      named_key_keysym(NamedKey::Enter), char_keysym(U'1'), char_keysym(U'𠮷')};
  const std::string text = keymap_text(syms);
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> ctx(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                 xkb_context_unref);
  ASSERT_TRUE(ctx);
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
      xkb_keymap_new_from_string(ctx.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS),
      xkb_keymap_unref);
  ASSERT_TRUE(keymap) << text;
  std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()), xkb_state_unref);
  for (size_t i = 0; i < syms.size(); ++i)
    EXPECT_EQ(xkb_state_key_get_one_sym(state.get(), keycode_in(syms, syms[i])), syms[i]) << i;
  // Named keys where a standard keyboard has them: Return 36, Tab 23, F1 67.
  EXPECT_EQ(xkb_state_key_get_one_sym(state.get(), 36), named_key_keysym(NamedKey::Enter));
  EXPECT_EQ(xkb_state_key_get_one_sym(state.get(), 23), named_key_keysym(NamedKey::Tab));
  EXPECT_EQ(xkb_state_key_get_one_sym(state.get(), 67), named_key_keysym(NamedKey::F1));
  xkb_state_update_mask(state.get(), kShiftMask, 0, 0, 0, 0, 0);
  EXPECT_EQ(xkb_state_key_get_one_sym(state.get(), keycode_in(syms, syms[0])), char_keysym(U'A'));
  EXPECT_EQ(xkb_state_key_get_one_sym(state.get(), keycode_in(syms, syms[2])), char_keysym(U'Ä'));
  EXPECT_EQ(xkb_state_key_get_one_sym(state.get(), keycode_in(syms, syms[1])), char_keysym(U'日'));
  xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, 0);
  const struct {
    uint32_t keycode;
    const char* modifier;
    uint32_t mask;
  } mods[] = {{fixed_keycode(kShiftKeysym), XKB_MOD_NAME_SHIFT, kShiftMask},
              {fixed_keycode(kControlKeysym), XKB_MOD_NAME_CTRL, kControlMask},
              {fixed_keycode(kAltKeysym), XKB_MOD_NAME_ALT, kAltMask}};
  for (const auto& m : mods) {
    xkb_state_update_key(state.get(), m.keycode, XKB_KEY_DOWN);
    EXPECT_EQ(xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_DEPRESSED), m.mask) << m.modifier;
    EXPECT_EQ(xkb_state_mod_name_is_active(state.get(), m.modifier, XKB_STATE_MODS_EFFECTIVE), 1) << m.modifier;
    xkb_state_update_key(state.get(), m.keycode, XKB_KEY_UP);
  }
}

TEST(WaylandKeymapText, AFullKeymapFitsTheKeycodesXClientsTake) {
  std::vector<uint32_t> syms;
  for (size_t i = 0; i < keys_per_keymap(); ++i) syms.push_back(char_keysym(char32_t(0x4e00 + i)));
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> ctx(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                 xkb_context_unref);
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
      xkb_keymap_new_from_string(ctx.get(), keymap_text(syms).c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                 XKB_KEYMAP_COMPILE_NO_FLAGS),
      xkb_keymap_unref);
  ASSERT_TRUE(keymap);
  EXPECT_EQ(xkb_keymap_max_keycode(keymap.get()), kLastKeycode);
  std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()), xkb_state_unref);
  // Every keycode from 9 to 255 types something: the characters fill the gaps.
  std::set<uint32_t> typed;
  for (uint32_t code = 9; code <= kLastKeycode; ++code) typed.insert(xkb_state_key_get_one_sym(state.get(), code));
  EXPECT_EQ(typed.count(0), 0u);
  EXPECT_EQ(typed.size(), size_t(kLastKeycode - 8));
}

}  // namespace
}  // namespace vimble::wayland
