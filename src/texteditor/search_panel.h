#pragma once
// The search panel: a small navy-topped panel inside the editor window that the
// user can drag by its strip. It only asks; the editor does the finding.
#include <QFrame>
#include <QPoint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vimble {

class SearchPanel : public QFrame {
  Q_OBJECT
 public:
  explicit SearchPanel(QWidget* parent);

  QString pattern() const;
  QLineEdit* pattern_box() const { return pattern_; }
  QLabel* pattern_label() const { return patternLabel_; }
  QPushButton* from_top_button() const { return fromTop_; }
  QPushButton* next_button() const { return next_; }
  QPushButton* cancel_button() const { return cancel_; }
  QPushButton* hide_button() const { return hide_; }
  // Height of the navy strip the panel is dragged by, in pixels.
  int strip_height() const;
  // Moves the panel back inside its parent when the parent got smaller.
  void keep_inside();

 signals:
  void find_from_top();
  void find_next();
  // "キャンセル": the search is over (the panel has hidden itself).
  void cancelled();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QLabel* title_;
  QWidget* body_;
  QLabel* patternLabel_;
  QLineEdit* pattern_;
  QPushButton* fromTop_;
  QPushButton* next_;
  QPushButton* cancel_;
  QPushButton* hide_;
  QPoint grab_;
  bool dragging_ = false;
};

}  // namespace vimble
