#include "panel/panel_window.h"

#include "core/numbers.h"
#include "panel/grid.h"
#include "ui/balloon.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>

#include <algorithm>

// The panel's grid: building the buttons, laying them out on every resize,
// and fitting their font.
namespace vimble {

namespace {
int px(double twips) { return twips_to_pixels(twips); }

QRect to_pixels(const QRect& tw) {
  int l = px(tw.left()), t = px(tw.top());
  return QRect(l, t, px(tw.left() + tw.width()) - l, px(tw.top() + tw.height()) - t);
}
}  // namespace

void PanelWindow::build_grid() {
  // The client area gets its size from the window's layout, even before showing.
  if (layout()) layout()->activate();
  const CellSize size = build_cell_size(client_width_tw(), client_height_tw(), state_.settings.rows,
                                        state_.settings.columns);
  cell_ = size;
  buttons_[0]->resize(std::max(0, px(size.width)), std::max(0, px(size.height)));

  tags_.clear();
  QPushButton* program = nullptr;
  QPushButton* stop = nullptr;
  for (size_t i = 0; i < state_.keyTable.size(); ++i) {
    const KeyEntry& row = state_.keyTable[i];
    if (row.kind != 0) continue;
    const int n = static_cast<int>(tags_.size());
    QPushButton* b = n == 0 ? buttons_[0] : make_button(n);
    if (n > 0) {
      place_button(n, size, false);
      b->show();
    }
    tags_.push_back(static_cast<int>(i));
    b->setText(row.caption);
    // A slot's caption may be blank: a screen reader still says which button it is.
    if (row_has_code(row, QStringLiteral("pRoFiLe")))
      b->setAccessibleDescription(QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ") + QString::number(read_int32(row.codes[1]) + 1));
    QPalette p = b->palette();
    if (row_has_code(row, QStringLiteral("sToP"))) {
      stopButton_ = n;
      p.setColor(QPalette::Active, QPalette::ButtonText, QColor(255, 0, 0));
      p.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(255, 0, 0));
      b->setPalette(p);
      b->setEnabled(false);
      b->setFocusPolicy(Qt::StrongFocus);
      stop = b;
    } else if (row_has_code(row, QStringLiteral("pRoJeCt"))) {
      programButton_ = n;
      p.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 0, 255));
      p.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(0, 0, 255));
      b->setPalette(p);
      b->setFocusPolicy(Qt::StrongFocus);
      program = b;
    }
  }
  // The program button first, STOP second, then the other buttons in order.
  QWidget* previous = program ? program : stop;
  if (program && stop) {
    setTabOrder(program, stop);
    previous = stop;
  }
  if (previous) {
    for (QPushButton* b : buttons_) {
      if (b == program || b == stop) continue;
      setTabOrder(previous, b);
      previous = b;
    }
  }
  // A single column has no STOP cell (its STOP row follows the grid).
  stopBesideProgram_ = program && stop && state_.settings.columns == 1;
  if (tags_.empty()) return;

  barsTw_.clear();
  place_button(programButton_, size, true);
  if (stopButton_ >= 0 && stopButton_ != programButton_) place_button(stopButton_, size, true);
  balloon_->raise();
  client()->update();
}

void PanelWindow::place_button(int n, CellSize size, bool drawMarker) {
  if (n < 0 || n >= static_cast<int>(buttons_.size())) return;
  QRect cell = cell_rect(n, state_.settings.rows, size);
  if (stopBesideProgram_ && (n == programButton_ || n == stopButton_)) {
    // Program button on the left half of its cell, STOP on the right half.
    cell = cell_rect(programButton_, state_.settings.rows, size);
    const int half = cell.width() / 2;
    cell = n == programButton_ ? QRect(cell.left(), cell.top(), half, cell.height())
                               : QRect(cell.left() + half, cell.top(), cell.width() - half, cell.height());
  }
  if (drawMarker) {
    barsTw_.push_back(marker_rect(cell));
    cell.translate(0, kMarkerOffset);
  }
  // A size that does not fit (a tiny window) skips this button only.
  if (size.width <= 0 || size.height <= 0) return;
  buttons_[static_cast<size_t>(n)]->setGeometry(to_pixels(cell));
}

void PanelWindow::layout_grid() {
  barsTw_.clear();
  const CellSize size = layout_cell_size(client_width_tw(), client_height_tw(), state_.settings.rows,
                                         state_.settings.columns);
  cell_ = size;
  for (int n = 0; n < button_count(); ++n)
    place_button(n, size, n == programButton_ || n == stopButton_);
  client()->update();
  font_fit();
}

void PanelWindow::font_fit() {
  if (state_.settings.fontAutoFit == 1) return;
  QFont f = measuringLabel_->font();
  f.setPointSize(9);
  measuringLabel_->setFont(f);
  QString widest;
  int widestWidth = -1;
  for (int n = 0; n < button_count(); ++n) {
    measuringLabel_->setText(buttons_[static_cast<size_t>(n)]->text());
    measuringLabel_->adjustSize();
    if (measuringLabel_->width() > widestWidth) {
      widestWidth = measuringLabel_->width();
      widest = measuringLabel_->text();
    }
  }
  if (button_count() == 0 || widest.isEmpty()) return;
  measuringLabel_->setText(widest);
  const int limit = buttons_[0]->width();
  int size = fit_font_size(
      [&](int points) {
        f.setPointSize(points);
        measuringLabel_->setFont(f);
        measuringLabel_->adjustSize();
        return measuringLabel_->width();
      },
      limit);
  for (int n = 0; n < button_count(); ++n) {
    QFont bf = buttons_[static_cast<size_t>(n)]->font();
    bf.setPointSize(size);
    buttons_[static_cast<size_t>(n)]->setFont(bf);
  }
}

}  // namespace vimble
