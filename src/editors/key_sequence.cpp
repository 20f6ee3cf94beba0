#include "editors/key_sequence.h"

#include "core/numbers.h"

#include <limits>

namespace vimble {

QString shift_reference(const QString& entry, int delta) {
  if (entry.isEmpty()) return entry;
  qsizetype close = entry.indexOf(u')');
  if (close < 0) close = entry.size();  // no ")": the whole rest is the number part
  // Leading blanks, then digits up to the first other character.
  qsizetype i = 1;
  while (i < close && (entry[i] == u' ' || entry[i] == u'\t')) ++i;
  qint64 n = 0;
  for (; i < close && entry[i].isDigit() && entry[i].unicode() < 128; ++i) {
    if (n < std::numeric_limits<int32_t>::max()) n = n * 10 + (entry[i].unicode() - u'0');
  }
  const QString rest = close < entry.size() ? entry.mid(close) : QStringLiteral(")");
  return u'(' + QString::number(n + delta) + rest;
}

QStringList display_entries(const QString& keys) {
  QStringList out;
  for (const QString& piece : keys.split(u',', Qt::SkipEmptyParts)) out << to_display_form(piece);
  return out;
}

QString stored_keys(const QStringList& entries) {
  QStringList out;
  out.reserve(entries.size());
  for (const QString& e : entries) out << to_stored_form(e);
  return out.join(u',');
}

std::vector<KeyListLine> key_list_lines(const std::vector<KeyEntry>& table, const QString& program) {
  const bool slotEntries = program.contains(QStringLiteral("zaviv"), Qt::CaseSensitive);
  std::vector<KeyListLine> out;
  for (size_t i = 0; i < table.size(); ++i) {
    const KeyEntry& e = table[i];
    if (e.kind <= 0 || (e.kind == 9 && !slotEntries)) continue;
    out.push_back({int(i), u'(' + QString::number(i + 1) + u')' + e.name});
  }
  return out;
}

QString count_text(int16_t count) {
  return count < 0 ? QString::number(count) : u' ' + QString::number(count);
}

int16_t count_value(const QString& text) { return read_typed_int16(text); }

void KeySequence::add(const QString& entry) {
  const int at = selected < 0 || selected >= entries.size() ? 0 : selected + 1;
  entries.insert(at, entry);
  selected = at;
}

void KeySequence::remove_selected() {
  if (selected < 0 || selected >= entries.size()) return;
  entries.removeAt(selected);
  if (entries.isEmpty()) selected = -1;
  else if (selected >= entries.size()) selected = int(entries.size()) - 1;
}

void KeySequence::move_up() {
  if (selected <= 0 || selected >= entries.size()) return;
  entries.swapItemsAt(selected, selected - 1);
  --selected;
}

void KeySequence::move_down() {
  if (selected < 0 || selected >= entries.size() - 1) return;
  entries.swapItemsAt(selected, selected + 1);
  ++selected;
}

void KeySequence::clear() {
  entries.clear();
  selected = -1;
}

}  // namespace vimble
