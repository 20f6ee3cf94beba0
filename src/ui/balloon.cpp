#include "ui/balloon.h"

#include "ui/twips.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>

#include <cmath>

namespace vimble {

double balloon_point_top(double anchorYTw, double clientHeightTw) {
  double top = anchorYTw + 360;
  if (top > clientHeightTw) top = anchorYTw - 360;
  return top;
}

double balloon_point_left(double anchorXTw, double balloonWidthTw) { return anchorXTw - balloonWidthTw / 2; }

QPointF panel_balloon_pos(const QRectF& b, const QSizeF& balloon, double clientHeightTw) {
  double top = b.top() + b.height() + 30;
  double left = b.left() + (b.width() - balloon.width()) / 2;
  if (top + balloon.height() > clientHeightTw) top = b.top() - balloon.height() - 30;
  if (left < 0) left = 0;
  return {left, top};
}

Balloon::Balloon(QWidget* parent, int hideIntervalMs) : QWidget(parent), label_(new QLabel(this)) {
  setObjectName(QStringLiteral("guidanse"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(255, 255, 192));
  setPalette(p);
  setMouseTracking(true);

  label_->setObjectName(QStringLiteral("guidanse2"));
  label_->setFrameShape(QFrame::Box);
  label_->setLineWidth(1);
  label_->setMargin(0);
  label_->setIndent(0);
  label_->setAutoFillBackground(false);
  QPalette lp = label_->palette();
  lp.setColor(QPalette::WindowText, QColor(0, 0, 255));
  label_->setPalette(lp);
  label_->setMouseTracking(true);
  label_->installEventFilter(this);
  label_->move(0, 0);

  timer_ = new QTimer(this);
  timer_->setInterval(hideIntervalMs);
  connect(timer_, &QTimer::timeout, this, &Balloon::timerTick);
  hide();
}

void Balloon::useExternalTimer(std::function<void()> enable) {
  externalEnable_ = std::move(enable);
  timer_->stop();
}

void Balloon::setCaption(const QString& text) {
  label_->setText(text);
  label_->adjustSize();
}

QString Balloon::caption() const { return label_->text(); }

QSizeF Balloon::labelSizeTw() const {
  return {pixelsToTwips(label_->width()), pixelsToTwips(label_->height())};
}

void Balloon::placeAt(double leftTw, double topTw) {
  setGeometry(twipsToPixels(leftTw), twipsToPixels(topTw), label_->width(), label_->height());
}

void Balloon::guidanse_pos(double anchorXTw, double anchorYTw) {
  if (caption().isEmpty()) {
    hide();
    return;
  }
  QSizeF size = labelSizeTw();
  double clientH = parentWidget() ? pixelsToTwips(parentWidget()->height()) : 0;
  placeAt(balloon_point_left(anchorXTw, size.width()), balloon_point_top(anchorYTw, clientH));
  guidanse_show();
}

void Balloon::guidanse_show() {
  raise();
  show();
  // Enabling a running timer leaves its countdown alone.
  if (externalEnable_) {
    externalEnable_();
  } else if (!timer_->isActive()) {
    timer_->start();
  }
}

void Balloon::timerTick() {
  hide();
  timer_->stop();
}

QRectF Balloon::geometryTw() const {
  QRect g = geometry();
  return {pixelsToTwips(g.x()), pixelsToTwips(g.y()), pixelsToTwips(g.width()), pixelsToTwips(g.height())};
}

void Balloon::mouseMoveEvent(QMouseEvent* e) {
  // Handled here: the window behind must not see a move over its background.
  e->accept();
  emit pointerMoved(false);
}

bool Balloon::eventFilter(QObject* o, QEvent* e) {
  if (o == label_ && e->type() == QEvent::MouseMove) {
    emit pointerMoved(true);
    return true;
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace vimble
