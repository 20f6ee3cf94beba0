#include "ui/balloon.h"

#include "ui/qt_dialogs.h"
#include "ui/twips.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>

#include <cmath>

namespace vimble {

double balloon_point_top(double anchorYTw, double client_height_tw) {
  double top = anchorYTw + 360;
  if (top > client_height_tw) top = anchorYTw - 360;
  return top;
}

double balloon_point_left(double anchorXTw, double balloonWidthTw) { return anchorXTw - balloonWidthTw / 2; }

QPointF panel_balloon_pos(const QRectF& b, const QSizeF& balloon, double client_height_tw) {
  double top = b.top() + b.height() + 30;
  double left = b.left() + (b.width() - balloon.width()) / 2;
  if (top + balloon.height() > client_height_tw) top = b.top() - balloon.height() - 30;
  if (left < 0) left = 0;
  return {left, top};
}

QRect keep_balloon_visible(QRect box, QRect control, int gap, QRect visible) {
  if (visible.isEmpty()) return box;
  if (box.bottom() > visible.bottom()) box.moveTop(control.top() - gap - box.height());
  if (box.bottom() > visible.bottom()) box.moveBottom(visible.bottom());
  if (box.top() < visible.top()) box.moveTop(visible.top());
  if (box.right() > visible.right()) box.moveRight(visible.right());
  if (box.left() < visible.left()) box.moveLeft(visible.left());
  return box;
}

Balloon::Balloon(QWidget* parent, int hideIntervalMs) : QWidget(parent), label_(new QLabel(this)) {
  setObjectName(QStringLiteral("balloon"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(255, 255, 192));
  setPalette(p);
  setMouseTracking(true);

  label_->setObjectName(QStringLiteral("balloon_label"));
  label_->setFrameShape(QFrame::Box);
  label_->setLineWidth(1);
  label_->setMargin(0);
  label_->setIndent(0);
  label_->setAutoFillBackground(false);
  label_->setTextFormat(Qt::PlainText);
  QPalette lp = label_->palette();
  lp.setColor(QPalette::WindowText, QColor(0, 0, 255));
  label_->setPalette(lp);
  label_->setMouseTracking(true);
  label_->installEventFilter(this);
  label_->move(0, 0);

  timer_ = new QTimer(this);
  timer_->setInterval(hideIntervalMs);
  connect(timer_, &QTimer::timeout, this, &Balloon::timer_tick);
  hide();
}

void Balloon::use_external_timer(std::function<void()> enable) {
  externalEnable_ = std::move(enable);
  timer_->stop();
}

void Balloon::set_caption(const QString& text) {
  caption_ = text;
  // Lines joined by a carriage return show as lines.
  label_->setText(screen_lines(text));
  label_->adjustSize();
}

QString Balloon::caption() const { return caption_; }

QSizeF Balloon::label_size_tw() const {
  return {pixels_to_twips(label_->width()), pixels_to_twips(label_->height())};
}

void Balloon::place_at(double leftTw, double topTw) {
  setGeometry(twips_to_pixels(leftTw), twips_to_pixels(topTw), label_->width(), label_->height());
}

void Balloon::place_near(double anchorXTw, double anchorYTw) {
  if (caption().isEmpty()) {
    hide();
    return;
  }
  QSizeF size = label_size_tw();
  double clientH = parentWidget() ? pixels_to_twips(parentWidget()->height()) : 0;
  place_at(balloon_point_left(anchorXTw, size.width()), balloon_point_top(anchorYTw, clientH));
  show_balloon();
}

void Balloon::show_balloon() {
  raise();
  show();
  // Enabling a running timer leaves its countdown alone.
  if (externalEnable_) {
    externalEnable_();
  } else if (!timer_->isActive()) {
    timer_->start();
  }
}

void Balloon::timer_tick() {
  hide();
  timer_->stop();
}

QRectF Balloon::geometry_tw() const {
  QRect g = geometry();
  return {pixels_to_twips(g.x()), pixels_to_twips(g.y()), pixels_to_twips(g.width()), pixels_to_twips(g.height())};
}

void Balloon::mouseMoveEvent(QMouseEvent* e) {
  // Handled here: the window behind must not see a move over its background.
  e->accept();
  emit pointer_moved(false);
}

bool Balloon::eventFilter(QObject* o, QEvent* e) {
  if (o == label_ && e->type() == QEvent::MouseMove) {
    emit pointer_moved(true);
    return true;
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace vimble
