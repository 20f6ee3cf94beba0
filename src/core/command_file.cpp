#include "core/command_file.h"

#include "core/error_text.h"
#include "core/key_table.h"
#include "core/safe_save.h"
#include "core/sjis.h"
#include "core/unsaved_set.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>

#include <algorithm>
#include <limits>

namespace vimble {
namespace {

constexpr int kLegacySlots = 20;
constexpr int64_t kMaxSlots = std::numeric_limits<int16_t>::max();

// Reads the file's records through a buffer; anything past the end reads as
// zero bytes, so a cut file gives empty texts and zeros. Memory stays bounded by
// one chunk plus one text (at most 64 KiB).
class RecordReader {
 public:
  explicit RecordReader(QFile& file) : file_(file) {}

  uint8_t u8() { return more() ? uint8_t(buf_[pos_++]) : 0; }
  uint16_t u16() {
    const uint8_t lo = u8();
    const uint8_t hi = u8();
    return uint16_t(lo | hi << 8);
  }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  // A count larger than what is left reads what is there.
  QString text() {
    qsizetype n = u16();
    if (n == 0) return QString();
    QByteArray data;
    while (n > 0 && more()) {
      const qsizetype k = std::min(n, buf_.size() - pos_);
      data.append(buf_.constData() + pos_, k);
      pos_ += k;
      n -= k;
    }
    return from_sjis(data);
  }

 private:
  static constexpr qint64 kChunk = 64 * 1024;
  bool more() {
    if (pos_ < buf_.size()) return true;
    if (atEnd_) return false;
    buf_ = file_.read(kChunk);
    pos_ = 0;
    if (buf_.isEmpty()) atEnd_ = true;
    return !atEnd_;
  }
  QFile& file_;
  QByteArray buf_;
  qsizetype pos_ = 0;
  bool atEnd_ = false;
};

void put_u16(QByteArray& out, uint16_t v) {
  out.append(char(v & 0xFF));
  out.append(char(v >> 8));
}

// A text longer than a 16-bit count can hold is cut at the last whole character.
void put_text(QByteArray& out, const QString& text) {
  QByteArray b = to_sjis(text);
  if (b.size() > 0xFFFF) {
    qsizetype end = 0;
    for (qsizetype i = 0; i < b.size();) {
      const unsigned c = uchar(b[i]);
      const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
      const qsizetype len = lead ? 2 : 1;
      if (i + len > 0xFFFF) break;
      i += len;
      end = i;
    }
    b.truncate(end);
  }
  put_u16(out, uint16_t(b.size()));
  out.append(b);
}

// The grid must have at least one row and column; its slot count must fit the
// 16-bit slotCount.
int grid_slots(PanelSettings& s) {
  if (s.rows < 1) s.rows = 1;
  if (s.columns < 1) s.columns = 1;
  const int64_t slotTotal = int64_t(s.rows - 1) * s.columns;
  return int(std::min(slotTotal, kMaxSlots));
}

// Grows the rows to hold `needed` slots, but never beyond what the key table can
// hold at the next start (see max_grid_rows): slots past that are not loaded.
void grow_grid(AppState& state, int needed) {
  PanelSettings& s = state.settings;
  if (int64_t(s.rows - 1) * s.columns >= needed) return;
  const int wanted = (needed + s.columns - 1) / s.columns + 1;
  s.rows = std::max(s.rows, std::min(wanted, max_grid_rows(state.keyFileRows, s.columns)));
}

FileHeader read_header(RecordReader& r) {
  FileHeader h;
  h.version = r.text();
  h.program = r.text();
  h.slotCount = r.i16();
  return h;
}

// Reading never creates a file: an empty command file left behind by a
// mistyped name would only fail the next load too.
bool open_for_read(QFile& file) {
  if (QFileInfo(file.fileName()).isDir()) return false;  // the empty name names the folder itself
  return file.open(QIODevice::ReadOnly);
}

bool is_current_format(const QString& version) {
  return QString::compare(version, QStringLiteral("Vimble Version 1.11"), Qt::CaseSensitive) >= 0 &&
         version != kLegacyVersion;
}

}  // namespace

QString normalize_name(const QString& name) {
  if (name.endsWith(QStringLiteral(".vmb"))) return name;
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot < 0) return name + QStringLiteral(".vmb");
  return name.left(dot) + QStringLiteral(".vmb");
}

QString listed_file_name(const AppState& state, const QString& name) {
  const QFileInfo info(state.program_path(name));
  return info.exists() && !info.isDir() ? name : normalize_name(name);
}

void new_command_set(AppState& state) {
  const int slotTotal = grid_slots(state.settings);
  state.commandSlots.assign(size_t(slotTotal), CommandSlot{});
  state.fileHeader.slotCount = int16_t(slotTotal);
  mark_set_stored(state);
}

int16_t file_read(AppState& state, QString& name, Dialogs& dialogs, bool exactName) {
  // "a.VMB" listed in the recent files or the chooser names that very file.
  if (!exactName) name = listed_file_name(state, name);
  if (name == QStringLiteral(".vmb")) name.clear();
  const QString path = state.program_path(name);
  int16_t failed = 0;

  const FileHeader before = state.fileHeader;
  bool opened = false;
  {
    QFile file(path);
    if (open_for_read(file) && file.seek(0)) {
      RecordReader r(file);
      state.fileHeader = read_header(r);
      opened = true;
    }
  }

  // A file that cannot be read leaves the set and the current file as they were.
  if (!opened || !state.fileHeader.version.startsWith(QStringLiteral("Vimble"))) {
    dialogs.message(kNotCommandFileMessage, Dialogs::Icon::Exclamation);
    state.fileHeader = before;
    return 1;
  }

  PanelSettings& s = state.settings;
  state.commandSlots.assign(size_t(grid_slots(s)), CommandSlot{});

  if (is_current_format(state.fileHeader.version)) {
    QFile file(path);
    if (open_for_read(file) && file.seek(0)) {
      RecordReader r(file);
      state.fileHeader = read_header(r);
      const int count = std::max<int>(state.fileHeader.slotCount, 0);
      if (grid_slots(s) < count) {
        grow_grid(state, count);
        state.commandSlots.assign(size_t(grid_slots(s)), CommandSlot{});
      }
      for (int k = 0; k < count && size_t(k) < state.commandSlots.size(); ++k) {
        CommandSlot& slot = state.commandSlots[size_t(k)];
        slot.text = r.text();
        slot.keys = r.text();
        slot.name = r.text();
        slot.repeat = r.u8();
        slot.count = r.i16();
      }
    } else {
      failed = 1;
    }
  } else {
    QFile file(path);
    if (open_for_read(file) && file.seek(0)) {
      RecordReader r(file);
      r.text();  // the version, already in fileHeader
      const QString program = r.text();
      std::array<CommandSlot, kLegacySlots> legacy;
      for (auto& slot : legacy) slot.text = r.text();
      for (auto& slot : legacy) slot.keys = r.text();
      for (auto& slot : legacy) slot.name = r.text();
      for (auto& slot : legacy) slot.repeat = r.u8();
      for (auto& slot : legacy) slot.count = r.i16();
      state.fileHeader.program = program;
      state.fileHeader.slotCount = kLegacySlots;
      if (grid_slots(s) < kLegacySlots) {
        grow_grid(state, kLegacySlots);
        state.commandSlots.assign(size_t(grid_slots(s)), CommandSlot{});
      }
      // The grid may stay below 20 slots when the key table could not hold more.
      const size_t n = std::min(legacy.size(), state.commandSlots.size());
      std::copy_n(legacy.begin(), n, state.commandSlots.begin());
    } else {
      failed = 1;
    }
  }

  state.fileHeader.slotCount = int16_t(grid_slots(s));
  key_relink(state);
  mark_set_stored(state);
  return failed;
}

QByteArray command_set_bytes(AppState& state) {
  state.fileHeader.version = QStringLiteral("Vimble ") + state.versionText;
  QByteArray data;
  put_text(data, state.fileHeader.version);
  put_text(data, state.fileHeader.program);
  put_u16(data, uint16_t(state.fileHeader.slotCount));
  const CommandSlot empty;
  for (int k = 0; k < state.fileHeader.slotCount; ++k) {
    const CommandSlot& slot =
        size_t(k) < state.commandSlots.size() ? state.commandSlots[size_t(k)] : empty;
    put_text(data, slot.text);
    put_text(data, slot.keys);
    put_text(data, slot.name);
    data.append(char(slot.repeat));
    put_u16(data, uint16_t(slot.count));
  }
  return data;
}

int16_t file_write(AppState& state, QString& name, QString* error) {
  name = normalize_name(name);
  const QByteArray data = command_set_bytes(state);

  // A longer old file keeps its tail, as an overwrite from offset 0 would; the
  // old file stays whole until the new content is safely on disk.
  if (save_file_safely(state.program_path(name), data, OldTail::Keep)) {
    mark_set_stored(state);
    return 0;
  }
  if (error) *error = error_reason(errno) + QStringLiteral("。");
  return 1;
}

void key_relink(AppState& state) {
  // First row of each name: lookups stay linear in the length of the keys.
  QHash<QString, int> first;
  for (int i = int(state.keyTable.size()) - 1; i >= 0; --i)
    first.insert(state.keyTable[size_t(i)].name, i);

  const int n = std::min<int>(std::max<int>(state.fileHeader.slotCount, 0),
                              int(state.commandSlots.size()));
  for (int s = 0; s < n; ++s) {
    const QString& keys = state.commandSlots[size_t(s)].keys;
    QString out;
    qsizetype pos = 0;
    for (;;) {
      const qsizetype close = keys.indexOf(QLatin1Char(')'), pos);
      if (close < 0) break;
      const qsizetype comma = keys.indexOf(QLatin1Char(','), close + 1);
      const bool last = comma < 0;
      const QString name = keys.mid(close + 1, (last ? keys.size() : comma) - close - 1);
      if (!name.isEmpty()) {
        const auto it = first.constFind(name);
        if (it != first.constEnd()) {
          out += QLatin1Char('(') + QString::number(it.value()) + QLatin1Char(')') + name;
          if (!last) out += QLatin1Char(',');
        }
      }
      if (last) break;
      pos = comma;
    }
    state.commandSlots[size_t(s)].keys = out;
  }
}

}  // namespace vimble
