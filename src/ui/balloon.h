#pragma once
// The guidance balloon that explains a control while the pointer is on it:
// `guidanse` (a pale yellow box) holding the label `guidanse2` (blue text).
// It is a child of its window, drawn above the other controls, and a one-shot
// hide timer (the window's `Timer2`) takes it away again.
#include <QLabel>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <functional>

class QTimer;

namespace vimble {

// Point placement: top = anchor Y + 360, or anchor Y - 360 when that top lies
// below the client height. Only the top is tested.
double balloon_point_top(double anchorYTw, double clientHeightTw);
// Point placement: centred on the anchor, no bound on either side.
double balloon_point_left(double anchorXTw, double balloonWidthTw);

// Placement under a panel button (all in twips): 30 below the button, or 30
// above it when the balloon would reach past the client height; left bounded at 0.
QPointF panel_balloon_pos(const QRectF& buttonTw, const QSizeF& balloonTw, double clientHeightTw);

class Balloon : public QWidget {
  Q_OBJECT
 public:
  // The balloon lives inside parent (the window's client area). Without an
  // external timer it makes its own hide timer with the given interval.
  explicit Balloon(QWidget* parent, int hideIntervalMs = 1000);

  // Identifier of the control whose balloon was placed last; -1 for none.
  int16_t item = -1;

  // Lets an outside timer hide the balloon: enable() is called by
  // guidanse_show, and the owner calls timerTick() at its tick.
  void useExternalTimer(std::function<void()> enable);

  void setCaption(const QString& text);  // caption of guidanse2
  QString caption() const;
  QLabel* label() const { return label_; }

  // Point placement near the anchor (client twips); hides on an empty caption.
  void guidanse_pos(double anchorXTw, double anchorYTw);
  // Sizes the box to its label and puts its top-left at the given twips.
  void placeAt(double leftTw, double topTw);
  // Size of the label in twips (the box takes it at placement).
  QSizeF labelSizeTw() const;
  // Shows the balloon and enables the hide timer.
  void guidanse_show();
  // The tick of the hide timer: hides the balloon and stops its own timer.
  void timerTick();
  // Hides the balloon; the timer is left as it is.
  void hideBalloon() { hide(); }

  // Position and size of the box in twips (tests and later windows).
  QRectF geometryTw() const;
  QTimer* ownTimer() const { return timer_; }

 signals:
  // The pointer moved over guidanse2 (onLabel) or the box around it.
  void pointerMoved(bool onLabel);

 protected:
  void mouseMoveEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QLabel* label_;
  QTimer* timer_ = nullptr;
  std::function<void()> externalEnable_;
};

}  // namespace vimble
