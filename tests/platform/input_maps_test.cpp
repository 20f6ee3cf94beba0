// Virtual-key codes, characters and the absolute pointer scale.
#include "platform/input_maps.h"

#include <gtest/gtest.h>

namespace vimble {
namespace {

TEST(VirtualKeys, MapToKeysyms) {
  const struct {
    int vk;
    uint32_t keysym;
  } cases[] = {
      {9, 0xff09},     {13, 0xff0d},    {16, 0xffe1},   {17, 0xffe3},   {18, 0xffe9},
      {27, 0xff1b},    {8, 0xff08},     {32, 0x20},     {0x25, 0xff51}, {0x2e, 0xffff},
      {0x30, '0'},     {0x39, '9'},     {0x41, 'a'},    {0x5a, 'z'},    {0x60, 0xffb0},
      {0x6b, 0xffab},  {0x70, 0xffbe},  {0x73, 0xffc1}, {0x87, 0xffd5}, {0xa1, 0xffe2},
      {0xbd, '-'},     {0x0, 0},        {0x07, 0},      {0xff, 0},      {-1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(vk_keysym(c.vk), c.keysym) << "vk " << c.vk;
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
