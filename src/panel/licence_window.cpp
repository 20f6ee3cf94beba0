#include "panel/licence_window.h"

#include "ui/placement.h"
#include "ui/stacking.h"
#include "ui/twips.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace vimble {

namespace {
QLabel* raisedPanel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFrameStyle(QFrame::Panel | QFrame::Raised);
  l->setLineWidth(2);
  l->setAlignment(Qt::AlignCenter);
  return l;
}
QRect tw(int x, int y, int w, int h) {
  return QRect(twipsToPixels(x), twipsToPixels(y), twipsToPixels(w), twipsToPixels(h));
}
}  // namespace

QPixmap LicenceWindow::framePixmap(int frame, int size) {
  // A blue key top with a pointer that presses it: up, half, down, half-up.
  QPixmap pm(size, size);
  pm.fill(QColor(192, 192, 192));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size / 32.0;
  static const double press[4] = {0, 2, 4, 2};
  const double d = press[(frame - 1) & 3] * s;
  p.setPen(QPen(Qt::black, s));
  p.setBrush(QColor(128, 128, 128));
  p.drawRoundedRect(QRectF(4 * s, 18 * s, 24 * s, 10 * s), 2 * s, 2 * s);
  p.setBrush(QColor(0, 0, 255));
  p.drawRoundedRect(QRectF(6 * s, 12 * s + d, 20 * s, 10 * s), 2 * s, 2 * s);
  p.setPen(QPen(Qt::white, 2 * s));
  p.drawLine(QPointF(11 * s, 14 * s + d), QPointF(16 * s, 20 * s + d));
  p.drawLine(QPointF(16 * s, 20 * s + d), QPointF(21 * s, 14 * s + d));
  QPainterPath arrow;
  const double ay = 1 * s + d;
  arrow.moveTo(16 * s, ay + 10 * s);
  arrow.lineTo(12 * s, ay + 4 * s);
  arrow.lineTo(15 * s, ay + 4 * s);
  arrow.lineTo(15 * s, ay);
  arrow.lineTo(17 * s, ay);
  arrow.lineTo(17 * s, ay + 4 * s);
  arrow.lineTo(20 * s, ay + 4 * s);
  arrow.closeSubpath();
  p.setPen(QPen(Qt::black, s));
  p.setBrush(QColor(255, 255, 192));
  p.drawPath(arrow);
  return pm;
}

LicenceWindow::LicenceWindow(const QString& versionText, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      image_(nullptr),
      timer1_(new QTimer(this)),
      timer2_(new QTimer(this)) {
  setObjectName(QStringLiteral("Licence"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Vimble"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(pal);

  auto* panel1 = new QFrame(this);
  panel1->setObjectName(QStringLiteral("SSPanel1"));
  panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel1->setLineWidth(2);
  panel1->setGeometry(tw(0, 0, 7110, 2415));

  auto* frame1 = new QFrame(panel1);
  frame1->setObjectName(QStringLiteral("SSFrame1"));
  frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame1->setGeometry(tw(120, 120, 6870, 2175));

  auto* title = raisedPanel(QStringLiteral("Ｖｉｍｂｌｅ ｆｏｒ Ｗｉｎｄｏｗｓ95/NT"), frame1);
  title->setObjectName(QStringLiteral("SSPanel2_0"));
  title->setGeometry(tw(960, 240, 5670, 720));
  QFont f = title->font();
  f.setPointSize(12);
  f.setBold(true);
  title->setFont(f);

  auto* version = raisedPanel(versionText, frame1);
  version->setObjectName(QStringLiteral("SSPanel2_1"));
  version->setGeometry(tw(960, 1200, 5670, 600));

  const int imagePx = twipsToPixels(480);
  for (int i = 0; i < 4; ++i) frames_[static_cast<size_t>(i)] = framePixmap(i + 1, imagePx);
  image_ = new QLabel(frame1);
  image_->setObjectName(QStringLiteral("Image1"));
  image_->setGeometry(tw(240, 360, 480, 480));
  image_->setPixmap(frames_[0]);

  // On creation the window takes the height of SSPanel1.
  resize(twipsToPixels(7110), panel1->height());
  set_zorder(this, 2);
  centre_on_screen(this);

  timer2_->setInterval(100);
  connect(timer2_, &QTimer::timeout, this, &LicenceWindow::tick);
  timer2_->start();
  timer1_->setSingleShot(true);
  timer1_->setInterval(2000);
  connect(timer1_, &QTimer::timeout, this, [this] {
    timer1_->stop();
    timer2_->stop();
    close();
  });
  timer1_->start();
}

void LicenceWindow::tick() {
  frame_ = frame_ % 4 + 1;
  image_->setPixmap(frames_[static_cast<size_t>(frame_ - 1)]);
}

}  // namespace vimble
