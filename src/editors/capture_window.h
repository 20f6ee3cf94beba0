#pragma once
// The small yellow square that records where to click: its top-left corner is
// dragged onto a point of the screen, a right-button press offers the clicks
// to record there, and each pick appends one group to the capture text.
#include "editors/capture_text.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QSize>

#include <optional>

class QListWidget;
class QListWidgetItem;

namespace vimble {

class CaptureWindow : public QDialog {
  Q_OBJECT
 public:
  // captureText is extended in place; screenPixels is the size, in real
  // pixels, of the screen that replay maps the absolute scale onto (empty:
  // the primary screen's).
  CaptureWindow(QString& captureText, QSize screenPixels = {}, QWidget* parent = nullptr);

  // The window's top-left corner in the screen's real pixels.
  QPoint corner_in_device_pixels() const;
  // Appends the group of a click at the corner's current point.
  void record_point(const QString& code);
  // Action step for a line of the list (also reachable by Return on the list).
  void pick(CaptureAction action);

  bool list_shown() const { return menuShown_; }
  QListWidget* action_list() const { return list_; }
  // The persistent picture the window repaints from.
  const QImage& backing_image() const { return backing_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show_list();
  void hide_list();
  void on_item_clicked(QListWidgetItem* item);

  QString& captureText_;
  QSize screenPixels_;
  QSize squareSize_;
  QSize listSize_;
  QImage backing_;
  QListWidget* list_ = nullptr;
  bool dragging_ = false;
  bool menuShown_ = false;
  QPoint grab_;
  // Where the last drag put the corner, and the corner when the list came up.
  std::optional<QPoint> dragCorner_;
  QPoint listCorner_;
};

// The 24 x 24 hand whose forefinger points at the top-left corner.
QImage capture_hand_image();

}  // namespace vimble
