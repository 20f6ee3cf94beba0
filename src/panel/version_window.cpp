#include "panel/version_window.h"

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
QLabel* raised_panel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFrameStyle(QFrame::Panel | QFrame::Raised);
  l->setLineWidth(2);
  l->setAlignment(Qt::AlignCenter);
  return l;
}
QRect tw(int x, int y, int w, int h) {
  return QRect(twips_to_pixels(x), twips_to_pixels(y), twips_to_pixels(w), twips_to_pixels(h));
}
}  // namespace

QPixmap VersionWindow::frame_pixmap(int frame, int size) {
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

VersionWindow::VersionWindow(const QString& versionText, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      image_(nullptr),
      closeTimer_(new QTimer(this)),
      animationTimer_(new QTimer(this)) {
  setObjectName(QStringLiteral("version_window"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Vimble"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(pal);

  auto* outerPanel = new QFrame(this);
  outerPanel->setObjectName(QStringLiteral("outer_panel"));
  outerPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  outerPanel->setLineWidth(2);
  outerPanel->setGeometry(tw(0, 0, 7110, 2415));

  auto* innerFrame = new QFrame(outerPanel);
  innerFrame->setObjectName(QStringLiteral("inner_frame"));
  innerFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  innerFrame->setGeometry(tw(120, 120, 6870, 2175));

  auto* title = raised_panel(QStringLiteral("Ｖｉｍｂｌｅ ｆｏｒ Ｗｉｎｄｏｗｓ95/NT"), innerFrame);
  title->setObjectName(QStringLiteral("title_label"));
  title->setGeometry(tw(960, 240, 5670, 720));
  QFont f = title->font();
  f.setPointSize(12);
  f.setBold(true);
  title->setFont(f);

  auto* version = raised_panel(versionText, innerFrame);
  version->setObjectName(QStringLiteral("version_label"));
  version->setGeometry(tw(960, 1200, 5670, 600));

  const int imagePx = twips_to_pixels(480);
  for (int i = 0; i < 4; ++i) frames_[static_cast<size_t>(i)] = frame_pixmap(i + 1, imagePx);
  image_ = new QLabel(innerFrame);
  image_->setObjectName(QStringLiteral("animation"));
  image_->setGeometry(tw(240, 360, 480, 480));
  image_->setPixmap(frames_[0]);

  // On creation the window takes the height of the outer panel.
  resize(twips_to_pixels(7110), outerPanel->height());
  set_zorder(this, 2);
  centre_on_screen(this);

  animationTimer_->setInterval(100);
  connect(animationTimer_, &QTimer::timeout, this, &VersionWindow::tick);
  animationTimer_->start();
  closeTimer_->setSingleShot(true);
  closeTimer_->setInterval(2000);
  connect(closeTimer_, &QTimer::timeout, this, [this] {
    closeTimer_->stop();
    animationTimer_->stop();
    close();
  });
  closeTimer_->start();
}

void VersionWindow::tick() {
  frame_ = frame_ % 4 + 1;
  image_->setPixmap(frames_[static_cast<size_t>(frame_ - 1)]);
}

}  // namespace vimble
