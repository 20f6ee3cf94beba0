#pragma once
// The record a running Vimble keeps on the display of what it has changed on the
// shared keyboard: the spare keycodes it bound and to what, the fence keycode,
// and the keys and buttons it may be holding down. A Vimble that ends without
// cleaning up (kill -9, a crash) leaves the record behind; the next start reads
// it and gives back exactly what is listed there and nothing the user set since.
// This part knows no X: it formats, parses and decides.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vimble {

// A spare keycode bound to symbols, one per level of its single group.
struct BoundKey {
  int code = 0;
  std::vector<uint32_t> syms;
  bool operator==(const BoundKey&) const = default;
};

struct BindingRecord {
  long long pid = 0;
  std::string host;
  // During a rebinding a keycode is listed twice: with what it holds and with
  // what it is about to hold, so a kill between the two leaves it recognised.
  std::vector<BoundKey> keys;
  std::vector<int> fences;   // keycodes holding only VoidSymbol (the delivery fence)
  std::vector<int> held;     // keycodes it may hold down
  std::vector<int> buttons;  // pointer buttons it may hold down
  bool capsLockOff = false;  // it has turned the user's Caps Lock off for its typing
  // What the target's input method must be given back (one line each).
  std::vector<std::string> inputMethod;
  bool operator==(const BindingRecord&) const = default;
  bool empty() const {
    return keys.empty() && fences.empty() && held.empty() && buttons.empty() && !capsLockOff && inputMethod.empty();
  }
};

std::string format_binding_record(const BindingRecord& record);
// Nothing for a text that is not such a record (another program's, or damaged).
std::optional<BindingRecord> parse_binding_record(std::string_view text);

// What a keycode holds now: its real modifiers and its symbols per group.
struct KeyContent {
  unsigned modmap = 0;
  std::vector<std::vector<uint32_t>> groups;
};

constexpr uint32_t kVoidSymbol = 0xffffff;

// Still exactly the binding: one group with these symbols, no modifier.
bool holds_binding(const BoundKey& bound, const KeyContent& now);
// Still the fence: no modifier, nothing but VoidSymbol and NoSymbol, and some VoidSymbol.
bool holds_fence(const KeyContent& now);
// The keycodes to make empty: the listed ones that still hold what the record says.
std::vector<int> keycodes_to_give_back(const BindingRecord& record, const std::function<KeyContent(int)>& contentOf);

}  // namespace vimble
