#pragma once
// Hotkeys of slots: a key combination that runs a slot from anywhere on the
// desktop. Kept in the settings store per command file, so each set has its
// own and the command file stays as it is.
#include <QString>

#include <map>

class QSettings;

namespace vimble {

struct AppState;

// A key combination as users write it: "Ctrl+Alt+1", "Super+F5", "Shift+Pause".
struct KeyCombination {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool super = false;
  QString key;  // "1", "F5", "Pause", "A", "!", "PgUp"
  bool valid() const { return !key.isEmpty(); }
};

// Modifiers in any order and case ("Control", "Meta" and "Win" are other
// names); the key last. Invalid (empty key) when there is no key or a part
// is not a modifier.
KeyCombination parse_combination(const QString& text);
// In one order: Ctrl+Alt+Shift+Super+key; empty for an invalid combination.
QString combination_text(const KeyCombination& c);
// The text of a written combination in that order; empty when invalid.
QString normal_combination(const QString& text);

// Slot index (0-based) to its combination's text.
using SlotHotkeys = std::map<int, QString>;
// Command file (absolute path; empty for a set not yet saved) to its hotkeys.
using HotkeyStore = std::map<QString, SlotHotkeys>;

// The current command file as the store knows it; empty when there is none.
QString hotkey_file_key(const AppState& state);
const SlotHotkeys& current_hotkeys(const AppState& state);
QString slot_hotkey(const AppState& state, int slot);
// Empty clears the slot's hotkey.
void set_slot_hotkey(AppState& state, int slot, const QString& combination);
// The slot of the current set, other than `except`, that has this
// combination, or -1.
int slot_with_hotkey(const AppState& state, const QString& combination, int except);
// A set saved under a new name takes the hotkeys it had along.
void move_hotkeys(AppState& state, const QString& fromKey, const QString& toKey);

// Group "Hotkeys" of the settings store: a list of files with their slots'
// combinations ("1\file=/path/x.vmb", "1\slot3=Ctrl+Alt+1").
void read_hotkeys(QSettings& store, HotkeyStore& hotkeys);
void write_hotkeys(QSettings& store, const HotkeyStore& hotkeys);

}  // namespace vimble
