#include "core/key_table.h"

#include "core/sjis.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace vimble {
namespace {

constexpr int kMaxFields = 9;
constexpr int64_t kMaxRows = std::numeric_limits<int16_t>::max();

bool is_blank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The kind field: a whole decimal number, blanks around it allowed. An empty
// field (an empty line, or a line starting with a comma) is 0.
bool parse_kind(QStringView field, int16_t& kind) {
  qsizetype b = 0, e = field.size();
  while (b < e && is_blank(field[b])) ++b;
  while (e > b && is_blank(field[e - 1])) --e;
  if (field.isEmpty()) {
    kind = 0;
    return true;
  }
  if (b == e) return false;
  qsizetype i = b;
  bool negative = false;
  if (field[i] == QLatin1Char('+') || field[i] == QLatin1Char('-')) {
    negative = field[i] == QLatin1Char('-');
    ++i;
  }
  if (i == e) return false;
  int64_t value = 0;
  for (; i < e; ++i) {
    const QChar c = field[i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    value = value * 10 + (c.unicode() - '0');
    if (value > 32768) return false;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
    return false;
  kind = static_cast<int16_t>(value);
  return true;
}

KeyEntry generated(int16_t kind, const QString& name, const QString& caption,
                   const QString& code0, const QString& code1 = QString()) {
  KeyEntry e;
  e.kind = kind;
  e.name = name;
  e.caption = caption;
  e.codes[0] = code0;
  e.codes[1] = code1;
  return e;
}

}  // namespace

QString KeyReadError::message() const {
  if (line > 0)
    return QStringLiteral("%1 の %2 行目を読めません。\r%3").arg(file).arg(line).arg(reason);
  return QStringLiteral("%1 を読めません。\r%2").arg(file, reason);
}

int max_grid_rows(int keyFileRows, int columns) {
  if (columns < 1) columns = 1;
  // keyFileRows + (rows - 1) x columns + rows x columns <= 32767
  const int64_t rows = (kMaxRows - keyFileRows + columns) / (2 * int64_t(columns));
  return int(std::clamp<int64_t>(rows, 0, kMaxRows));
}

QString slot_entry_name(int n) {
  return QStringLiteral(" ｺﾏﾝﾄﾞﾎﾞﾀﾝ") + QString::number(n);
}

std::optional<KeyReadError> key_read(AppState& state) {
  state.keyTable.clear();
  state.keyFileRows = 0;
  PanelSettings& s = state.settings;
  // The table needs at least one row and one column.
  if (s.rows < 1) s.rows = 1;
  if (s.columns < 1) s.columns = 1;

  const QString path = state.program_path(QStringLiteral("key.txt"));
  QStringList lines;
  if (!read_sjis_lines(path, lines)) {
    const QString reason = QFileInfo::exists(path)
                               ? QStringLiteral("ファイルを開けません。")
                               : QStringLiteral("ファイルがありません。");
    return KeyReadError{path, 0, reason};
  }

  if (lines.size() >= kMaxRows) {
    return KeyReadError{path, 0,
                        QStringLiteral("行が %1 行あります (%2 行まで)。")
                            .arg(lines.size())
                            .arg(kMaxRows - 1)};
  }
  // A grid beyond the table's reach would end every start; it is made smaller.
  const int fileRows = int(lines.size());
  if (max_grid_rows(fileRows, s.columns) < 1) s.columns = int(kMaxRows) - fileRows;
  s.rows = std::min(s.rows, max_grid_rows(fileRows, s.columns));
  const int64_t slotTotal = int64_t(s.rows - 1) * s.columns;
  const int64_t cells = int64_t(s.rows) * s.columns;

  std::vector<KeyEntry> table;
  table.reserve(size_t(lines.size() + slotTotal + cells));
  for (qsizetype ln = 0; ln < lines.size(); ++ln) {
    QString line = lines[ln];
    // A comma at the very end adds no field.
    if (line.endsWith(QLatin1Char(','))) line.chop(1);
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields.size() > kMaxFields) {
      return KeyReadError{path, int(ln + 1),
                          QStringLiteral("項目が %1 個あります (9 個まで)。").arg(fields.size())};
    }
    KeyEntry e;
    if (!parse_kind(fields[0], e.kind)) {
      return KeyReadError{
          path, int(ln + 1),
          QStringLiteral("最初の項目「%1」が -32768～32767 の整数ではありません。").arg(fields[0])};
    }
    if (fields.size() > 1) e.name = fields[1];
    if (fields.size() > 2) e.caption = fields[2];
    for (int c = 0; c < 6 && c + 3 < fields.size(); ++c) e.codes[size_t(c)] = fields[c + 3];
    table.push_back(std::move(e));
  }

  const QString profile = QStringLiteral("pRoFiLe");
  for (int64_t n = 1; n <= slotTotal; ++n)
    table.push_back(generated(2, slot_entry_name(int(n)), QString(), profile,
                              QString::number(n - 1)));

  for (int64_t i = 1; i <= cells; ++i) {
    if (i % s.rows != 0) {
      const int64_t slot = (i / s.rows) * (s.rows - 1) + (i % s.rows);
      table.push_back(generated(0, slot_entry_name(int(slot)), QString(), profile,
                                QString::number(slot - 1)));
    } else if (i == s.rows) {
      table.push_back(generated(0, QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ起動"), QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ"),
                                QStringLiteral("pRoJeCt")));
    } else {
      table.push_back(generated(0, QStringLiteral("STOP"), QStringLiteral(" ｺﾏﾝﾄﾞﾎﾞﾀﾝ中断"),
                                QStringLiteral("sToP")));
    }
  }
  // A single column has no cell for a STOP button; one is added after the
  // grid (the panel puts it beside the program button), so a run can still be
  // stopped. At the end of the table it moves no stored key reference.
  if (s.columns == 1 && int64_t(table.size()) < kMaxRows)
    table.push_back(generated(0, QStringLiteral("STOP"), QStringLiteral(" ｺﾏﾝﾄﾞﾎﾞﾀﾝ中断"),
                              QStringLiteral("sToP")));
  state.keyTable = std::move(table);
  state.keyFileRows = fileRows;
  return std::nullopt;
}

int key_find(const AppState& state, const QString& name) {
  for (size_t i = 0; i < state.keyTable.size(); ++i)
    if (state.keyTable[i].name == name) return int(i);
  return -1;
}

std::vector<int> key_list(const AppState& state) {
  std::vector<int> out;
  const bool zaviv = state.fileHeader.program.contains(QStringLiteral("zaviv"));
  for (size_t i = 0; i < state.keyTable.size(); ++i) {
    const int16_t kind = state.keyTable[i].kind;
    if (kind <= 0) continue;
    if (kind == 9 && !zaviv) continue;
    out.push_back(int(i));
  }
  return out;
}

}  // namespace vimble
