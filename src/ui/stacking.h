#pragma once
// Window stacking of our own windows, without moving or sizing them.
class QWidget;

namespace vimble {

// code 1: bottom; 2: topmost (stays above windows that are not topmost);
// 3: leaves the topmost band and goes above the others; other: top of its band.
// A null window changes nothing.
void set_zorder(QWidget* window, int code);

// True while the window is in the topmost band.
bool is_topmost(const QWidget* window);

}  // namespace vimble
