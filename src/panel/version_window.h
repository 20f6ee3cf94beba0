#pragma once
// The version window: a borderless box on top of every window that
// runs a small four-frame animation and closes itself after 2000 ms.
#include <QPixmap>
#include <QWidget>

#include <array>

class QLabel;
class QTimer;

namespace vimble {

class VersionWindow : public QWidget {
  Q_OBJECT
 public:
  explicit VersionWindow(const QString& versionText, QWidget* parent = nullptr);

  int frame() const { return frame_; }
  QLabel* image() const { return image_; }
  QTimer* animation_timer() const { return animationTimer_; }
  QTimer* close_timer() const { return closeTimer_; }

  // The animation picture of frame 1 to 4.
  static QPixmap frame_pixmap(int frame, int sizePx);

 private:
  void tick();

  QLabel* image_;
  QTimer* closeTimer_;
  QTimer* animationTimer_;
  int frame_ = 0;  // the first tick shows frame 1
  std::array<QPixmap, 4> frames_;
};

}  // namespace vimble
