#include "texteditor/search_panel.h"

#include "texteditor/editor_fonts.h"
#include "ui/twips.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace vimble {
namespace {

constexpr int kWidthTw = 5895;
constexpr int kHeightTw = 1935;
constexpr int kStripTw = 270;

QRect px(int left, int top, int width, int height) {
  const int l = twips_to_pixels(left), t = twips_to_pixels(top);
  return QRect(l, t, twips_to_pixels(left + width) - l, twips_to_pixels(top + height) - t);
}

}  // namespace

SearchPanel::SearchPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("search_panel"));
  setAccessibleName(QStringLiteral("検索"));
  resize(px(0, 0, kWidthTw, kHeightTw).size());
  setAutoFillBackground(true);
  QPalette navy = palette();
  navy.setColor(QPalette::Window, QColor(0, 0, 128));
  navy.setColor(QPalette::WindowText, Qt::white);
  setPalette(navy);

  // The body in the window's own colours, so only the top strip shows navy.
  body_ = new QWidget(this);
  body_->setGeometry(px(0, kStripTw, kWidthTw, kHeightTw - kStripTw));
  body_->setAutoFillBackground(true);
  // Set role by role: a palette set as a whole would still inherit the navy.
  const QPalette normal = QApplication::palette();
  QPalette own = body_->palette();
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText})
    own.setColor(role, normal.color(role));
  body_->setPalette(own);

  title_ = new QLabel(QStringLiteral("検索"), this);
  title_->setGeometry(px(120, 0, 615, 255));

  hide_ = new QPushButton(QStringLiteral("X"), this);
  hide_->setGeometry(px(5520, 0, 270, 240));
  hide_->setFont(japanese_font(JapaneseFont::Proportional, 9.75, true));
  hide_->setPalette(body_->palette());
  hide_->setFocusPolicy(Qt::NoFocus);
  hide_->setAccessibleName(QStringLiteral("X"));
  connect(hide_, &QPushButton::clicked, this, &QWidget::hide);

  patternLabel_ = new QLabel(QStringLiteral("検索(&S)："), body_);
  patternLabel_->setGeometry(px(360, 720 - kStripTw, 1215, 375));
  pattern_ = new QLineEdit(body_);
  pattern_->setGeometry(px(1200, 600 - kStripTw, 2655, 375));
  patternLabel_->setBuddy(pattern_);
  patternLabel_->installEventFilter(this);
  pattern_->installEventFilter(this);

  fromTop_ = new QPushButton(QStringLiteral("先頭を検索(&P)"), body_);
  fromTop_->setGeometry(px(4080, 600 - kStripTw, 1500, 300));
  next_ = new QPushButton(QStringLiteral("次を検索(&N)"), body_);
  next_->setGeometry(px(4080, 960 - kStripTw, 1500, 300));
  cancel_ = new QPushButton(QStringLiteral("キャンセル"), body_);
  cancel_->setGeometry(px(4080, 1320 - kStripTw, 1500, 300));
  connect(fromTop_, &QPushButton::clicked, this, &SearchPanel::find_from_top);
  connect(next_, &QPushButton::clicked, this, &SearchPanel::find_next);
  // Return or the keypad Enter in the search text: as "次を検索", but the search
  // text keeps the focus, so that a further Enter finds further on instead of
  // replacing the found text with a line break.
  connect(pattern_, &QLineEdit::returnPressed, this, [this] {
    emit find_next();
    pattern_->setFocus(Qt::OtherFocusReason);
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    hide();
    emit cancelled();
  });
  hide();
}

QString SearchPanel::pattern() const { return pattern_->text(); }

int SearchPanel::strip_height() const { return body_->y(); }

void SearchPanel::keep_inside() {
  if (!parentWidget()) return;
  const QSize room = parentWidget()->size();
  const int x = std::max(0, std::min(this->x(), room.width() - width()));
  const int y = std::max(0, std::min(this->y(), room.height() - height()));
  move(x, y);
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == patternLabel_ && event->type() == QEvent::MouseButtonPress) {
    pattern_->setFocus(Qt::MouseFocusReason);
    return true;
  }
  // The whole text is selected on entry; later, so a click's own caret
  // placement does not undo it.
  if (watched == pattern_ && event->type() == QEvent::FocusIn)
    QTimer::singleShot(0, pattern_, &QLineEdit::selectAll);
  return QFrame::eventFilter(watched, event);
}

void SearchPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && event->position().y() < strip_height()) {
    dragging_ = true;
    grab_ = event->position().toPoint();
  }
  QFrame::mousePressEvent(event);
}

void SearchPanel::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    // The point taken hold of stays under the pointer.
    move(pos() + event->position().toPoint() - grab_);
    keep_inside();
  }
  QFrame::mouseMoveEvent(event);
}

void SearchPanel::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  grab_ = QPoint();
  QFrame::mouseReleaseEvent(event);
}

}  // namespace vimble
