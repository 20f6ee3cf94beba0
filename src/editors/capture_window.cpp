#include "editors/capture_window.h"

#include "ui/stacking.h"
#include "ui/twips.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace vimble {

namespace {
constexpr int kSquareTwips = 360;
constexpr int kFrameTwips = 345;
constexpr int kListWidthTwips = 1095;
constexpr int kListHeightTwips = 1140;
constexpr int kHandSize = 24;

bool is_character_key(const QKeyEvent* e) {
  return !e->text().isEmpty() && e->text().at(0) != QChar(0);
}
}  // namespace

QImage capture_hand_image() {
  QImage img(kHandSize, kHandSize, QImage::Format_RGB32);
  const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), cyan = qRgb(0, 255, 255);
  const QRgb skin = qRgb(255, 224, 189), outline = qRgb(0, 0, 0);
  // Ground in three diagonal bands, so the pointing corner stands out.
  for (int y = 0; y < kHandSize; ++y) {
    for (int x = 0; x < kHandSize; ++x) {
      const int band = (x + y) * 3 / (2 * kHandSize);
      img.setPixel(x, y, band == 0 ? red : band == 1 ? green : cyan);
    }
  }
  // The hand: a palm at the lower right, the forefinger along the diagonal up
  // to the corner, the thumb folded to the left.
  auto inside = [](double x, double y) {
    const double px = x - 15.5, py = y - 15.5;
    if (px * px / 36.0 + py * py / 30.0 <= 1.0) return true;  // palm
    const double t = (x + y) / 2.0;                            // along the diagonal
    if (t >= 0.5 && t <= 12.0 && std::abs(x - y) <= 2.2) return true;  // forefinger
    const double tx = x - 9.5, ty = y - 17.5;
    return tx * tx / 9.0 + ty * ty / 4.0 <= 1.0;  // thumb
  };
  for (int y = 0; y < kHandSize; ++y) {
    for (int x = 0; x < kHandSize; ++x) {
      if (!inside(x + 0.5, y + 0.5)) continue;
      const bool edge = !inside(x - 0.5, y + 0.5) || !inside(x + 1.5, y + 0.5) || !inside(x + 0.5, y - 0.5) ||
                        !inside(x + 0.5, y + 1.5) || x == 0 || y == 0 || x == kHandSize - 1 || y == kHandSize - 1;
      img.setPixel(x, y, edge ? outline : skin);
    }
  }
  return img;
}

CaptureWindow::CaptureWindow(QString& captureText, QSize screenPixels, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      captureText_(captureText),
      screenPixels_(screenPixels) {
  setModal(true);
  setWindowTitle(QStringLiteral("マウス位置の取得"));
  setAccessibleName(windowTitle());
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAutoFillBackground(false);
  setMouseTracking(false);

  if (screenPixels_.isEmpty()) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      screenPixels_ = QSize(static_cast<int>(std::lround(s->geometry().width() * s->devicePixelRatio())),
                            static_cast<int>(std::lround(s->geometry().height() * s->devicePixelRatio())));
    }
  }

  squareSize_ = QSize(twips_to_pixels(kSquareTwips), twips_to_pixels(kSquareTwips));
  listSize_ = QSize(twips_to_pixels(kListWidthTwips), twips_to_pixels(kListHeightTwips));
  setFixedSize(squareSize_);

  // What is drawn persists: yellow ground, the hand and the blue frame are
  // painted once into the backing image the window repaints from.
  backing_ = QImage(squareSize_, QImage::Format_RGB32);
  backing_.fill(qRgb(255, 255, 0));
  {
    QPainter p(&backing_);
    p.drawImage(QPoint(0, 0), capture_hand_image());
    p.setPen(QColor(0, 0, 255));
    const int frame = twips_to_pixels(kFrameTwips);
    p.drawRect(0, 0, frame, frame);
  }

  list_ = new QListWidget(this);
  list_->setAccessibleName(QStringLiteral("動作"));
  list_->setGeometry(QRect(QPoint(0, 0), listSize_));
  list_->setStyleSheet(QStringLiteral("QListWidget { background: rgb(192, 192, 192); color: black; }"));
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setUniformItemSizes(true);
  // Six equal rows fill the list, so every line is visible without scrolling.
  const int rowHeight = std::max(1, listSize_.height() / kCaptureActionCount);
  QFont font = list_->font();
  font.setPixelSize(std::max(6, rowHeight - 2));
  list_->setFont(font);
  for (int i = 0; i < kCaptureActionCount; ++i) {
    auto* item = new QListWidgetItem(capture_action_line(static_cast<CaptureAction>(i)), list_);
    item->setSizeHint(QSize(listSize_.width(), rowHeight));
  }
  list_->hide();
  list_->installEventFilter(this);
  connect(list_, &QListWidget::itemClicked, this, &CaptureWindow::on_item_clicked);
}

QPoint CaptureWindow::corner_in_device_pixels() const {
  // The window manager keeps part of a window on the screen and pushes the
  // grown window (the list) back onto it: the point is where the drag left
  // the square, not where the window manager put it.
  const QPoint corner = menuShown_ ? listCorner_ : dragCorner_.value_or(geometry().topLeft());
  QScreen* s = screen();
  if (!s) return corner;
  const double ratio = windowHandle() ? windowHandle()->devicePixelRatio() : s->devicePixelRatio();
  return to_device_pixels(corner, s->geometry().topLeft(), ratio);
}

void CaptureWindow::record_point(const QString& code) {
  captureText_ = append_capture_group(captureText_, code, vimble::record_point(corner_in_device_pixels(), screenPixels_));
}

void CaptureWindow::pick(CaptureAction action) {
  switch (action) {
    case CaptureAction::Finish:
      hide_list();
      accept();
      return;
    case CaptureAction::Cancel:
      break;
    default:
      record_point(capture_action_code(action));
      break;
  }
  hide_list();
}

void CaptureWindow::show_list() {
  listCorner_ = dragCorner_.value_or(geometry().topLeft());
  menuShown_ = true;
  setFixedSize(listSize_);
  // At the screen's edges the list comes up where it can be read whole; the
  // recorded corner stays where the drag left the square.
  if (const QScreen* s = screen()) {
    const QRect area = s->geometry();
    const QPoint at = geometry().topLeft();
    const QPoint onScreen(std::max(area.left(), std::min(at.x(), area.right() + 1 - listSize_.width())),
                          std::max(area.top(), std::min(at.y(), area.bottom() + 1 - listSize_.height())));
    if (onScreen != at) move(onScreen);
  }
  list_->clearSelection();
  list_->setCurrentRow(-1);
  list_->show();
  list_->raise();
  list_->setFocus();
}

void CaptureWindow::hide_list() {
  menuShown_ = false;
  list_->hide();
  list_->clearSelection();
  setFixedSize(squareSize_);
  // Back where the drag left it, wherever the list was pushed.
  if (geometry().topLeft() != listCorner_) move(listCorner_);
  setFocus();
}

void CaptureWindow::on_item_clicked(QListWidgetItem* item) {
  if (!item) {
    hide_list();
    return;
  }
  pick(static_cast<CaptureAction>(list_->row(item)));
}

void CaptureWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(255, 255, 0));
  p.drawImage(QPoint(0, 0), backing_);
}

void CaptureWindow::mousePressEvent(QMouseEvent* event) {
  dragging_ = true;
  grab_ = event->position().toPoint();
  if (event->button() == Qt::RightButton) show_list();
  event->accept();
}

void CaptureWindow::mouseMoveEvent(QMouseEvent* event) {
  if (menuShown_ || !dragging_) return;
  // Positioned from the pointer's screen position, so the grabbed point stays
  // under it even while the window manager is still catching up.
  dragCorner_ = event->globalPosition().toPoint() - grab_;
  move(*dragCorner_);
}

void CaptureWindow::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void CaptureWindow::keyPressEvent(QKeyEvent* event) {
  if (is_character_key(event)) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool CaptureWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (QListWidgetItem* item = list_->currentItem()) on_item_clicked(item);
      return true;
    }
    // Any other character key closes the window, as on the square.
    if (is_character_key(key)) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CaptureWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) set_zorder(this, 2);
}

}  // namespace vimble
