#pragma once
// The guidance balloon that explains a control while the pointer is on it:
// a pale yellow box holding a label in blue text.
// It is a child of its window, drawn above the other controls, and a one-shot
// hide timer of its window takes it away again.
#include <QLabel>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <functional>

class QTimer;

namespace vimble {

// Point placement: top = anchor Y + 360, or anchor Y - 360 when that top lies
// below the client height. Only the top is tested.
double balloon_point_top(double anchorYTw, double client_height_tw);
// Point placement: centred on the anchor, no bound on either side.
double balloon_point_left(double anchorXTw, double balloonWidthTw);

// Placement under a panel button (all in twips): 30 below the button, or 30
// above it when the balloon would reach past the client height; left bounded at 0.
QPointF panel_balloon_pos(const QRectF& button_tw, const QSizeF& balloonTw, double client_height_tw);

// A balloon `box` placed `gap` below `control`, kept inside `visible` (all in
// pixels of one widget): above the control when it would reach past the
// bottom, moved left when it would reach past the right edge, and never past
// the top or the left.
QRect keep_balloon_visible(QRect box, QRect control, int gap, QRect visible);

class Balloon : public QWidget {
  Q_OBJECT
 public:
  // The balloon lives inside parent (the window's client area). Without an
  // external timer it makes its own hide timer with the given interval.
  explicit Balloon(QWidget* parent, int hideIntervalMs = 1000);

  // Identifier of the control whose balloon was placed last; -1 for none.
  int16_t item = -1;

  // Lets an outside timer hide the balloon: enable() is called by
  // show_balloon, and the owner calls timer_tick() at its tick.
  void use_external_timer(std::function<void()> enable);

  // The balloon's text; lines joined by a carriage return show one per line.
  void set_caption(const QString& text);
  QString caption() const;
  QLabel* label() const { return label_; }

  // Point placement near the anchor (client twips); hides on an empty caption.
  void place_near(double anchorXTw, double anchorYTw);
  // Sizes the box to its label and puts its top-left at the given twips.
  void place_at(double leftTw, double topTw);
  // Size of the label in twips (the box takes it at placement).
  QSizeF label_size_tw() const;
  // Shows the balloon and enables the hide timer.
  void show_balloon();
  // The tick of the hide timer: hides the balloon and stops its own timer.
  void timer_tick();
  // Hides the balloon; the timer is left as it is.
  void hide_balloon() { hide(); }

  // Position and size of the box in twips (tests and later windows).
  QRectF geometry_tw() const;
  QTimer* own_timer() const { return timer_; }

 signals:
  // The pointer moved over the label (onLabel) or the box around it.
  void pointer_moved(bool onLabel);

 protected:
  void mouseMoveEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QLabel* label_;
  QString caption_;
  QTimer* timer_ = nullptr;
  std::function<void()> externalEnable_;
};

}  // namespace vimble
