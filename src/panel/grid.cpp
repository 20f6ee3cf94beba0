#include "panel/grid.h"

#include "core/numbers.h"

#include <algorithm>
#include <cmath>

namespace vimble {

CellSize build_cell_size(double w, double h, int rows, int columns) {
  rows = std::max(rows, 1);
  columns = std::max(columns, 1);
  return {to_int32(w / columns), to_int32((h - 30) / rows)};
}

CellSize layout_cell_size(double w, double h, int rows, int columns) {
  CellSize c = build_cell_size(w, h, rows, columns);
  c.height = static_cast<int>(std::floor(c.height / 6.0)) * 6;
  return c;
}

QRect cell_rect(int n, int rows, CellSize size) {
  rows = std::max(rows, 1);
  return QRect(kGridX0 + (n / rows) * size.width, kGridY0 + (n % rows) * size.height, size.width, size.height);
}

QRect marker_rect(const QRect& cell) { return QRect(cell.left(), cell.top(), cell.width(), kMarkerHeight); }

std::optional<QRect> saved_placement(const PanelSettings& s, int screenWidthTw, int screenHeightTw, QSize frameTw) {
  if (s.width == 0 || s.height == 0) return std::nullopt;
  // 64-bit sums: stored values may be anything a 32-bit field holds.
  int64_t top = s.top, left = s.left;
  const int64_t outerHeight = int64_t(s.height) + std::max(0, frameTw.height());
  const int64_t outerWidth = int64_t(s.width) + std::max(0, frameTw.width());
  if (top + outerHeight > screenHeightTw) top = int64_t(screenHeightTw) - outerHeight;
  if (left + outerWidth > screenWidthTw) left = int64_t(screenWidthTw) - outerWidth;
  auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return QRect(clamp(left), clamp(top), s.width, s.height);
}

int fit_font_size(const std::function<int(int)>& width_at, int limit, int maxSize) {
  int size = 9;
  while (size < maxSize && width_at(size) < limit) ++size;
  while (size > 1 && width_at(size) > limit) --size;
  return size < 5 ? 7 : size;
}

QString program_caption(const AppState& state) {
  const int i = state.recentIndex;
  if (i < 0 || i >= static_cast<int>(state.settings.recentFiles.size())) return QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ起動");
  QString entry = state.settings.recentFiles[static_cast<size_t>(i)];
  // A file from outside the program folder is listed by its full path; the
  // narrow button shows its name.
  if (entry.startsWith(QLatin1Char('/'))) entry = entry.mid(entry.lastIndexOf(QLatin1Char('/')) + 1);
  int cut = entry.indexOf(QLatin1String(".vmb"), 0, Qt::CaseInsensitive);
  return cut < 0 ? entry : entry.left(cut);
}

bool row_has_code(const KeyEntry& row, const QString& word) {
  return row.codes[0].compare(word, Qt::CaseInsensitive) == 0;
}

}  // namespace vimble
