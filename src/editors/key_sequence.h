#pragma once
// What the key sequence editor does to a slot, without any widget: the two
// forms of a key reference, the key list, the count box and the selection
// rules of the sequence list.
#include "core/types.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vimble {

// Stored references count key-table rows from 0, the editor shows them from 1;
// the number before the first ")" moves by delta, the rest stays as it is.
QString shift_reference(const QString& entry, int delta);
inline QString to_display_form(const QString& stored) { return shift_reference(stored, 1); }
inline QString to_stored_form(const QString& shown) { return shift_reference(shown, -1); }

// "(3)A,(10)B" -> {"(4)A", "(11)B"}; empty pieces are skipped.
QStringList display_entries(const QString& keys);
// The reverse: {"(4)A", "(11)B"} -> "(3)A,(10)B".
QString stored_keys(const QStringList& entries);

struct KeyListLine {
  int index;     // key-table row
  QString text;  // "(" index + 1 ")" name
};
// The rows that can be picked: kind above 0; kind 9 (slot entries) only for a
// target program whose path contains "zaviv".
std::vector<KeyListLine> key_list_lines(const std::vector<KeyEntry>& table, const QString& program);

// The count box: " 5" for 5, "-3" for -3.
QString count_text(int16_t count);
// Its leading number (full-width digits too, as an input method types them),
// to the nearest whole number with halves to even.
int16_t count_value(const QString& text);

// The sequence list with its one selected entry (-1 for none).
struct KeySequence {
  QStringList entries;
  int selected = -1;

  // The key goes right after the selected entry, or to the top; it becomes selected.
  void add(const QString& entry);
  // The entry at the same place, or the new last one, becomes selected.
  void remove_selected();
  void move_up();
  void move_down();
  void clear();
};

}  // namespace vimble
