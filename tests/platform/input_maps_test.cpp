// Keys, characters and the absolute pointer scale.
#include "platform/input_maps.h"

#include <gtest/gtest.h>

namespace vimble {
namespace {

TEST(PressKeys, MapToKeysyms) {
  const struct {
    PressKey key;
    uint32_t keysym;
  } cases[] = {
      {PressKey::Tab, 0xff09},   {PressKey::Enter, 0xff0d}, {PressKey::Escape, 0xff1b},
      {PressKey::Shift, 0xffe1}, {PressKey::Ctrl, 0xffe3},
  };
  for (const auto& c : cases) EXPECT_EQ(press_key_keysym(c.key), c.keysym) << "key " << int(c.key);
}

TEST(AbsoluteScale, MapsOntoScreenPixels) {
  const struct {
    int v, screen, pixel;
  } cases[] = {
      {0, 1280, 0},        {65535, 1280, 1279},  {32768, 1280, 640},  {32767, 1280, 639},
      {-5, 1280, 0},       {70000, 1280, 1279},  {65535, 1024, 1023}, {6400, 1024, 100},
      {13107, 768, 153},   {33, 1024, 1},        {32, 1024, 0},       {65535, 1, 0},
      {100, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(absolute_to_pixel(c.v, c.screen), c.pixel) << c.v << " on " << c.screen;
}

TEST(AbsoluteScale, EveryPixelIsReachable) {
  // The capture window records the inverse; each pixel must have a value that lands on it.
  for (int screen : {2, 768, 1024, 1280, 1920}) {
    for (int p = 0; p < screen; ++p) {
      const int v = static_cast<int>((static_cast<long long>(p) * 65535 * 2 + (screen - 1)) / (2 * (screen - 1)));
      ASSERT_EQ(absolute_to_pixel(v, screen), p) << screen;
    }
  }
}

TEST(Characters, KeysymsBothWays) {
  const struct {
    char32_t c;
    uint32_t keysym;
  } cases[] = {
      {U'a', 0x61}, {U'~', 0x7e}, {U' ', 0x20}, {U'é', 0xe9}, {U'ÿ', 0xff},
      {U'あ', 0x1003042}, {U'ｱ', 0x100ff71}, {U'€', 0x10020ac}, {U'😀', 0x101f600},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(char_keysym(c.c), c.keysym);
    EXPECT_EQ(keysym_char(c.keysym), c.c);
  }
  EXPECT_EQ(char_keysym(U'\t'), 0xff09u);
  EXPECT_EQ(char_keysym(U'\x01'), 0u);
  EXPECT_EQ(char_keysym(0x9f), 0u);
  EXPECT_EQ(char_keysym(0xd800), 0u);
  EXPECT_EQ(keysym_char(0xff09), 0u);   // Tab types no character of its own here
  EXPECT_EQ(keysym_char(0x20ac), U'€');  // the legacy EuroSign keysym
}

TEST(NamedKeys, HaveKeysyms) {
  EXPECT_EQ(named_key_keysym(NamedKey::Enter), 0xff0du);
  EXPECT_EQ(named_key_keysym(NamedKey::F1), 0xffbeu);
  EXPECT_EQ(named_key_keysym(NamedKey::F16), 0xffcdu);
  EXPECT_EQ(named_key_keysym(NamedKey::PageDown), 0xff56u);
  EXPECT_EQ(named_key_keysym(NamedKey::Divide), 0xffafu);
  for (int k = 0; k <= static_cast<int>(NamedKey::Divide); ++k)
    EXPECT_NE(named_key_keysym(static_cast<NamedKey>(k)), 0u) << k;
}

}  // namespace
}  // namespace vimble
