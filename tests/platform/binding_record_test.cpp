#include "platform/binding_record.h"

#include <gtest/gtest.h>

#include <map>

namespace vimble {
namespace {

BindingRecord sample() {
  BindingRecord r;
  r.pid = 4242;
  r.host = "desk top";
  r.keys = {{200, {0x1004e00, 0x1004e01}}, {200, {0x1004e02, 0x1004e02}}, {201, {0x10030a2, 0x10030a4, 0, 0}}};
  r.fences = {255};
  r.held = {37, 50, 200, 201, 255};
  r.buttons = {1, 3};
  r.capsLockOff = true;
  return r;
}

TEST(BindingRecord, RoundTripsThroughItsText) {
  const BindingRecord r = sample();
  const auto back = parse_binding_record(format_binding_record(r));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, r);
  // Caps Lock turned off alone is still something to give back.
  BindingRecord capsOnly;
  capsOnly.capsLockOff = true;
  EXPECT_FALSE(capsOnly.empty());
}

TEST(BindingRecord, RejectsTextsThatAreNoRecord) {
  for (const char* text : {"", "vimble-bindings 2\npid 1\n", "pid 1\nkey 200 0x41\n", "vimble-bindings 1\nkey 7 0x41\n",
                           "vimble-bindings 1\nkey 256 0x41\n", "vimble-bindings 1\nkey 200\n",
                           "vimble-bindings 1\nkey 200 65\n", "vimble-bindings 1\nkey 200 0xzz\n",
                           "vimble-bindings 1\nfence 9x\n", "vimble-bindings 1\nbuttons 6\n",
                           "vimble-bindings 1\npid -\n", "vimble-bindings 1\ncapslock on\n"}) {
    EXPECT_FALSE(parse_binding_record(text)) << text;
  }
  // Lines a later version adds are passed over.
  const auto r = parse_binding_record("vimble-bindings 1\npid 7\nwhatever 1 2\nkey 9 0x61\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->pid, 7);
  ASSERT_EQ(r->keys.size(), 1u);
  EXPECT_EQ(r->keys[0], (BoundKey{9, {0x61}}));
}

// What a keycode holds now decides: only exactly the binding, or a fence that
// holds nothing but VoidSymbol, is made empty.
TEST(BindingRecord, GivesBackOnlyWhatStillHoldsTheBinding) {
  BindingRecord r;
  r.keys = {{200, {0x1004e00, 0x1004e01}},   // still bound: given back
            {201, {0x1004e02, 0x1004e02}},   // the user has set another symbol since
            {202, {0x1004e03, 0x1004e03}},   // empty already
            {203, {0x1004e04, 0x1004e04}},   // now a modifier key
            {204, {0x1004e05, 0x1004e05}},   // now with a second group
            {205, {0x1004e06, 0x1004e07}},   // a rebinding cut short: the old binding...
            {205, {0x1004e08, 0x1004e08}}};  // ...or the new one
  r.fences = {210, 211, 212, 213};
  const std::map<int, KeyContent> now = {
      {200, {0, {{0x1004e00, 0x1004e01}}}},
      {201, {0, {{0x61, 0x41}}}},
      {202, {0, {}}},
      {203, {0x4, {{0x1004e04, 0x1004e04}}}},
      {204, {0, {{0x1004e05, 0x1004e05}, {0x1004e05, 0x1004e05}}}},
      {205, {0, {{0x1004e06, 0x1004e07}}}},
      {210, {0, {{kVoidSymbol, kVoidSymbol}}}},  // fence: given back
      {211, {0, {{kVoidSymbol, 0}}}},            // fence: given back
      {212, {0, {{kVoidSymbol, 0x61}}}},         // the user's key now
      {213, {0, {}}},                            // empty already
  };
  auto contentOf = [&now](int kc) { return now.at(kc); };
  EXPECT_EQ(keycodes_to_give_back(r, contentOf), (std::vector<int>{200, 205, 210, 211}));
}

TEST(BindingRecord, FenceNeedsSomeVoidSymbolAndNoModifier) {
  EXPECT_FALSE(holds_fence({0, {}}));
  EXPECT_FALSE(holds_fence({0, {{0, 0}}}));
  EXPECT_TRUE(holds_fence({0, {{kVoidSymbol}}}));
  EXPECT_FALSE(holds_fence({0x8, {{kVoidSymbol}}}));
}

}  // namespace
}  // namespace vimble
