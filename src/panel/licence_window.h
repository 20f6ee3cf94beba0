#pragma once
// The version window `Licence`: a borderless box on top of every window that
// runs a small four-frame animation and closes itself after 2000 ms.
#include <QPixmap>
#include <QWidget>

#include <array>

class QLabel;
class QTimer;

namespace vimble {

class LicenceWindow : public QWidget {
  Q_OBJECT
 public:
  explicit LicenceWindow(const QString& versionText, QWidget* parent = nullptr);

  int frame() const { return frame_; }
  QLabel* image() const { return image_; }
  QTimer* animationTimer() const { return timer2_; }
  QTimer* closeTimer() const { return timer1_; }

  // The animation picture of frame 1 to 4.
  static QPixmap framePixmap(int frame, int sizePx);

 private:
  void tick();

  QLabel* image_;
  QTimer* timer1_;
  QTimer* timer2_;
  int frame_ = 0;  // the first tick shows frame 1
  std::array<QPixmap, 4> frames_;
};

}  // namespace vimble
