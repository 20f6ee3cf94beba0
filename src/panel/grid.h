#pragma once
// The arithmetic of the panel grid, in twips, apart from any widget.
#include "core/app_state.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace vimble {

// Designed position of the first panel button.
inline constexpr int kGridX0 = 0;
inline constexpr int kGridY0 = 1;
// Program and STOP buttons stand this much below their cell's top.
inline constexpr int kMarkerOffset = 30;
inline constexpr int kMarkerHeight = 18;

struct CellSize {
  int width = 0;
  int height = 0;
};

// Button size when the grid is first built: H = round((h - 30) / rows),
// W = round(w / columns), halves to even.
CellSize build_cell_size(double client_width_tw, double client_height_tw, int rows, int columns);
// Button size at every resize: as above, with H cut down to a multiple of 6.
CellSize layout_cell_size(double client_width_tw, double client_height_tw, int rows, int columns);

// Cell n fills the columns top to bottom: (x0 + floor(n/R) W, y0 + (n mod R) H).
QRect cell_rect(int n, int rows, CellSize size);
// Filled marker bar over a cell: from (left, top) to (left + W, top + 18).
QRect marker_rect(const QRect& cell);

// Saved placement at start-up: the window rectangle in twips (size without the
// frame), brought back onto the screen at its bottom and right edges only,
// frame (frameTw: what the frame adds to width and height) included; none when
// width or height is 0.
std::optional<QRect> saved_placement(const PanelSettings& s, int screenWidthTw, int screenHeightTw,
                                     QSize frameTw = {});

// Font fitting: starting from 9 points, grows while width_at(size) < limit, then
// shrinks while wider (down to 1); below 5 gives 7. maxSize bounds the growth.
int fit_font_size(const std::function<int(int)>& width_at, int limit, int maxSize = 200);

// Caption of the program button: "ﾌﾟﾛｸﾞﾗﾑ起動" without a current file, else the
// current recent entry cut before its first ".vmb" (any case).
QString program_caption(const AppState& state);

// Is codes[0] of this row the given code word (any case)?
bool row_has_code(const KeyEntry& row, const QString& word);

}  // namespace vimble
