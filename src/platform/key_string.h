#pragma once
// The key-string syntax of send_keys, read into a flat list of key events.
// Pure: no X, no I/O, so the whole syntax is testable without a display.
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace vimble {

// Modifier bits of the syntax: "+" Shift, "^" Ctrl, "%" Alt.
enum KeyMod : uint8_t { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

// Keys that have a name in braces (and Enter/Tab, which plain text can produce).
enum class NamedKey : uint8_t {
  Backspace, Break, CapsLock, Delete, Down, End, Enter, Escape, Help, Home, Insert, Left,
  NumLock, PageDown, PageUp, PrintScreen, Right, ScrollLock, Tab, Up,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16,
  Add, Subtract, Multiply, Divide,
};

struct KeyEvent {
  enum Type : uint8_t {
    ModDown,  // mod: a syntax modifier starts to apply
    ModUp,    // mod: it stops applying
    Char,     // ch: type this character (press and release)
    Key,      // key: press and release this named key
  };
  Type type = Char;
  uint8_t mod = 0;
  char32_t ch = 0;
  NamedKey key = NamedKey::Enter;

  bool operator==(const KeyEvent&) const = default;
};

struct KeyStringError {
  int position = 0;  // 0-based index into the text where the fault was found
  QString message;
};

struct KeyStringResult {
  std::vector<KeyEvent> events;        // empty when error is set
  std::optional<KeyStringError> error;
  bool ok() const { return !error.has_value(); }
};

// Largest count accepted in "{NAME n}"; larger counts are malformed.
inline constexpr int kMaxKeyRepeat = 10000;
// Deepest nesting of parenthesised groups.
inline constexpr int kMaxGroupDepth = 32;

KeyStringResult parse_key_string(QStringView text);

// Readable form of an event list for logs and tests, e.g. "+S a -S {TAB}".
QString describe_key_events(const std::vector<KeyEvent>& events);

// A key string that parse_key_string reads back into exactly these events
// (for a list that came from it): modifiers as "+(...)" groups, named keys
// and the syntax's own characters in braces.
QString print_key_events(const std::vector<KeyEvent>& events);

// The brace name of a named key ("TAB", "F4"), for logs.
QString named_key_name(NamedKey key);

}  // namespace vimble
