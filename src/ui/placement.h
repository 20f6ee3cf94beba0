#pragma once
// Placement of windows on the primary screen, in twips.
#include <QRect>
#include <QSize>

class QWidget;

namespace vimble {

// Size of the primary screen in twips (a 1024 x 768 screen when none is known).
QSize screen_size_tw();

// Left/top that centre a window of this size (twips) on a screen (twips).
QPoint centred_pos_tw(const QSize& windowTw, const QSize& screenTw);

// Centres the window on the primary screen; with clampAtZero a negative left
// or top becomes 0.
void centre_on_screen(QWidget* window, bool clampAtZero = false);

}  // namespace vimble
