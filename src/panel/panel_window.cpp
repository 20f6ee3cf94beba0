#include "panel/panel_window.h"

#include "core/hotkeys.h"
#include "panel/slot_commands.h"

#include "core/command_file.h"
#include "core/key_table.h"
#include "core/numbers.h"
#include "core/recent.h"
#include "core/settings.h"
#include "core/unsaved_set.h"
#include "ui/balloon.h"
#include "ui/placement.h"
#include "ui/stacking.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vimble {

namespace {
const QColor kBackground(192, 192, 192);
const QColor kDrawing(0, 0, 255);

int px(double twips) { return twips_to_pixels(twips); }

QRect to_pixels(const QRect& tw) {
  int l = px(tw.left()), t = px(tw.top());
  return QRect(l, t, px(tw.left() + tw.width()) - l, px(tw.top() + tw.height()) - t);
}
// Message and input boxes are not windows of the program in their own right:
// coming back from one (in the middle of a run, say) is no activation.
bool is_passing_box(QWindow* w) {
  for (QWidget* t : QApplication::topLevelWidgets()) {
    if (t->windowHandle() != w) continue;
    return qobject_cast<QMessageBox*>(t) || t->objectName() == QLatin1String("input_box") ||
           t->windowType() == Qt::Popup || t->windowType() == Qt::ToolTip;
  }
  return false;
}
}  // namespace

// The client area: the buttons' parent, the persistent marker bars, and the
// background whose pointer moves take the balloon away.
class PanelClient : public QWidget {
 public:
  explicit PanelClient(PanelWindow* panel) : QWidget(panel), panel_(panel) {
    setObjectName(QStringLiteral("client"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kBackground);
    setPalette(p);
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (const QRect& bar : panel_->barsTw_) {
      // A filled box from (left, top) to (left + W, top + 18), both corners in.
      QRect r(QPoint(px(bar.left()), px(bar.top())),
              QPoint(px(bar.left() + bar.width()), px(bar.top() + bar.height())));
      p.fillRect(r, kDrawing);
    }
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    panel_->layout_grid();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    panel_->hide_balloon_reset();
    QWidget::mouseMoveEvent(e);
  }

 private:
  PanelWindow* panel_;
};

PanelWindow::PanelWindow(AppState& state, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(state),
      dialogs_(dialogs),
      client_(new PanelClient(this)) {
  setObjectName(QStringLiteral("Vimble"));
  setWindowTitle(QStringLiteral("Vimble98"));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kBackground);
  setPalette(pal);
  setCentralWidget(client_);

  measuringLabel_ = new QLabel(client_);
  measuringLabel_->setObjectName(QStringLiteral("measuring_label"));
  QFont lf = measuringLabel_->font();
  lf.setPointSize(9);
  measuringLabel_->setFont(lf);
  measuringLabel_->setGeometry(to_pixels(QRect(240, 3000, 495, 315)));
  measuringLabel_->lower();

  QPushButton* first = make_button(0);
  first->setGeometry(to_pixels(QRect(0, 1, 1020, 360)));

  balloon_ = new Balloon(client_, 1000);
  connect(balloon_, &Balloon::pointer_moved, this, [this](bool) { hide_balloon_reset(); });

  build_menu();

  // Designed placement.
  move(px(9675), px(1635));
  resize(px(2220), px(4665));

  // The activation step runs when the panel becomes the active window after
  // another window of the program, not when the user comes back from elsewhere.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
    if (!w) return;
    if (w == windowHandle()) {
      if (otherWindowActive_ && shownOnce_) activation_step();
      otherWindowActive_ = false;
      if (!pendingOpen_.isEmpty() && !QApplication::activeModalWidget()) {
        const QStringList files = std::exchange(pendingOpen_, {});
        for (const QString& f : files) open_command_file(f);
      }
    } else if (!is_passing_box(w)) {
      otherWindowActive_ = true;
    }
  });
}

PanelWindow::~PanelWindow() {
  if (versionWindow_) delete versionWindow_.data();
}

QPushButton* PanelWindow::make_button(int n) {
  auto* b = new QPushButton(client_);
  b->setObjectName(QStringLiteral("panel_button_%1").arg(n));
  b->setAutoDefault(false);
  b->setMouseTracking(true);
  b->installEventFilter(this);
  connect(b, &QPushButton::clicked, this, [this, n] {
    if (onButtonClick) onButtonClick(n);
  });
  buttons_.push_back(b);
  return b;
}

bool PanelWindow::start_up() {
  setWindowTitle(QStringLiteral("Vimble"));
  state_.versionText = kVersionText;
  state_.targetTaskId = 0;

  setting_read(state_);

  placementPending_ = true;
  apply_saved_placement();

  recent_check(state_);
  sync_recent_menu();

  if (auto err = key_read(state_)) {
    dialogs_.message(err->message(), Dialogs::Icon::Critical);
    return false;
  }

  build_grid();
  new_command_set(state_);

  if (!state_.settings.recentFiles[0].isEmpty()) {
    QString name = state_.settings.recentFiles[0];
    // A first file that does not load leaves no file current: a save must not
    // write the empty set over it under the offered name.
    if (file_read(state_, name, dialogs_) == 0)
      recent_mark(state_, 1);
    else
      state_.recentIndex = -1;
  } else {
    state_.recentIndex = -1;
  }
  sync_recent_menu();

  if (state_.settings.zOrder == 1)
    stack_normal();
  else
    stack_on_top();

  if (state_.settings.fontAutoFit == 0) check_one(actFontFit_, actFontNoFit_);

  static const char* const kSpecial[] = {"{TAB}", "{BACKSPACE}", "{BS}", "{BKSP}", "{ENTER}", "{WINDOWS}"};
  for (int i = 0; i < 6; ++i) state_.specialKeys[static_cast<size_t>(i + 1)] = QString::fromLatin1(kSpecial[i]);
  return true;
}

// Width and height are kept without the frame, but the whole window, title
// bar and border included, is what must come onto the screen. The frame is
// known only once the window is shown, so the check is made again then.
void PanelWindow::apply_saved_placement() {
  if (!placementPending_ || placing_) return;
  const QSize screen = screen_size_tw();
  const QSize framePx = frameGeometry().size() - size();
  const QSize frameTw(static_cast<int>(std::lround(pixels_to_twips(framePx.width()))),
                      static_cast<int>(std::lround(pixels_to_twips(framePx.height()))));
  const auto placed = saved_placement(state_.settings, screen.width(), screen.height(), frameTw);
  if (!placed) {
    placementPending_ = false;
    return;
  }
  // Once shown, a window the user has already moved stays where it is.
  if (isVisible() && pos() != placedAt_) {
    placementPending_ = false;
    return;
  }
  placing_ = true;
  move(px(placed->left()), px(placed->top()));
  resize(px(placed->width()), px(placed->height()));
  placing_ = false;
  placedAt_ = pos();
  if (framePx.width() > 0 || framePx.height() > 0) placementPending_ = false;
}

double PanelWindow::client_width_tw() const { return pixels_to_twips(client_->width()); }
double PanelWindow::client_height_tw() const { return pixels_to_twips(client_->height()); }

void PanelWindow::activation_step() {
  balloon_->hide_balloon();
  int n = 0;
  for (KeyEntry& row : state_.keyTable) {
    if (row.kind != 0) continue;
    if (row_has_code(row, QStringLiteral("pRoFiLe"))) {
      const int s = read_int32(row.codes[1]);
      QString name;
      if (s >= 0 && s < static_cast<int>(state_.commandSlots.size()))
        name = state_.commandSlots[static_cast<size_t>(s)].name;
      row.name = name;
      if (n < button_count()) buttons_[static_cast<size_t>(n)]->setText(name);
    }
    ++n;
  }
  if (stopButton_ >= 0 && stopButton_ < button_count())
    buttons_[static_cast<size_t>(stopButton_)]->setText(QStringLiteral("STOP"));
  if (button_count() > 0) buttons_[static_cast<size_t>(programButton_)]->setText(program_caption(state_));
  balloon_->item = -1;
  font_fit();
  if (state_.targetTaskId == 0 && button_count() > 0) buttons_[static_cast<size_t>(programButton_)]->setEnabled(true);
  if (onButtonsUpdated) onButtonsUpdated();
}

void PanelWindow::sync_recent_menu() {
  for (int k = 1; k <= 10; ++k) {
    const RecentMenuItem& item = state_.recentItems[static_cast<size_t>(k)];
    QAction* a = actRecent_[static_cast<size_t>(k)];
    a->setText(item.caption);
    a->setVisible(item.visible);
    a->setChecked(item.checked);
  }
}

void PanelWindow::press_stop() {
  QPushButton* stop = button(stop_button());
  if (stop && stop->isEnabled()) stop->click();
}

void PanelWindow::bring_to_front() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

QString PanelWindow::button_tag(int n) const {
  if (n < 0 || n >= button_count()) return {};
  return QString::number(tags_[static_cast<size_t>(n)]);
}

QString PanelWindow::button_caption(int n) const {
  if (n < 0 || n >= static_cast<int>(buttons_.size())) return {};
  return buttons_[static_cast<size_t>(n)]->text();
}

void PanelWindow::set_button_enabled(int n, bool enabled) {
  if (n < 0 || n >= static_cast<int>(buttons_.size())) return;
  buttons_[static_cast<size_t>(n)]->setEnabled(enabled);
}

void PanelWindow::focus_panel() {
  activateWindow();
  setFocus();
}

void PanelWindow::open_command_settings() {
  if (!commandSettings_) return;
  commandSettings_();
  activation_step();
}

QPushButton* PanelWindow::button(int n) const {
  if (n < 0 || n >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<size_t>(n)];
}

QWidget* PanelWindow::client() const { return client_; }

void PanelWindow::hide_balloon_reset() {
  balloon_->hide_balloon();
  balloon_->item = -1;
}

void PanelWindow::button_hover(int n) {
  if (balloon_->item == n) return;
  balloon_->item = static_cast<int16_t>(n);
  const int row = n < button_count() ? tags_[static_cast<size_t>(n)] : -1;
  QString name;
  if (row >= 0 && row < static_cast<int>(state_.keyTable.size())) name = state_.keyTable[static_cast<size_t>(row)].name;
  if (name.isEmpty()) {
    balloon_->hide_balloon();
    return;
  }
  // A slot's hotkey is shown with its name.
  const QString hotkey = slot_hotkey(state_, button_slot(state_, *this, n));
  if (!hotkey.isEmpty()) name += QStringLiteral("  [%1]").arg(hotkey);
  balloon_->set_caption(QLatin1Char(' ') + name + QLatin1Char(' '));
  const QRect g = buttons_[static_cast<size_t>(n)]->geometry();
  QRectF button_tw(pixels_to_twips(g.x()), pixels_to_twips(g.y()), pixels_to_twips(g.width()), pixels_to_twips(g.height()));
  QPointF pos = panel_balloon_pos(button_tw, balloon_->label_size_tw(), client_height_tw());
  balloon_->place_at(pos.x(), pos.y());
  balloon_->show_balloon();
}

bool PanelWindow::eventFilter(QObject* o, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (std::find(buttons_.begin(), buttons_.end(), o) != buttons_.end())
        buttonInputTime_ = quint32(static_cast<QInputEvent*>(e)->timestamp());
      break;
    default:
      break;
  }
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
    if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) mousePressed_ = o;
  } else if (e->type() == QEvent::MouseButtonRelease) {
    if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) mousePressed_ = nullptr;
  } else if (e->type() == QEvent::FocusOut && o == mousePressed_ &&
             static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason) {
    // The panel loses and regains the focus while a click on it is half
    // done when the window manager hands the focus back late from the
    // target a run brought to the front (i3 under load). The button would
    // pop up and the release would click nothing: STOP lost. The release
    // still comes to the panel, which holds the pointer until then.
    return true;
  }
  // A second press soon after the first comes as a double click.
  if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress ||
      e->type() == QEvent::MouseButtonDblClick) {
    for (size_t n = 0; n < buttons_.size(); ++n) {
      if (buttons_[n] != o) continue;
      if (e->type() == QEvent::MouseMove) {
        // A disabled button gets no pointer moves of its own: they are the
        // background's, as with STOP outside a run.
        if (!buttons_[n]->isEnabled())
          hide_balloon_reset();
        else
          button_hover(static_cast<int>(n));
        // The button ignores moves; they must not reach the background.
        return true;
      } else if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton &&
                 e->type() == QEvent::MouseButtonPress) {
        open_command_settings();
        return true;
      } else if (!buttons_[n]->isEnabled() && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (onDisabledButtonPress) onDisabledButtonPress(static_cast<int>(n));
      }
      break;
    }
  }
  return QMainWindow::eventFilter(o, e);
}

void PanelWindow::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  if (placementPending_ && isVisible()) apply_saved_placement();
}

void PanelWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (placementPending_) apply_saved_placement();
  if (!shownOnce_) {
    shownOnce_ = true;
    activation_step();
  }
}

void PanelWindow::closeEvent(QCloseEvent* e) {
  if (closedDown_) {
    e->accept();
    return;
  }
  // The command set's unsaved work first: Cancel keeps Vimble and everything open.
  if (!may_drop_unsaved_set(state_, dialogs_)) {
    e->ignore();
    return;
  }
  // Other windows first; one that refuses (the editor's question answered
  // with Cancel) keeps the panel open. The bound guards against a window that
  // says it closed but stays.
  for (int guard = 0; guard < 100; ++guard) {
    QWidget* other = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == this || !w->isVisible()) continue;
      const Qt::WindowType t = w->windowType();
      if (t == Qt::Popup || t == Qt::ToolTip || t == Qt::Desktop) continue;
      other = w;
      break;
    }
    if (!other) break;
    if (!other->close()) {
      e->ignore();
      return;
    }
  }
  // A run still going (the close came during one of its waits) ends with the panel.
  if (onStopRuns)
    onStopRuns();
  else
    state_.stopRequested = 1;
  if (onCloseTarget) onCloseTarget();
  save_at_end();
  e->accept();
  emit closed_down();
}

void PanelWindow::save_at_end() {
  if (closedDown_) return;
  const QPoint p = pos();
  close_panel_state(state_, static_cast<int>(std::lround(pixels_to_twips(p.x()))),
                    static_cast<int>(std::lround(pixels_to_twips(p.y()))),
                    static_cast<int>(std::lround(pixels_to_twips(width()))),
                    static_cast<int>(std::lround(pixels_to_twips(height()))));
  closedDown_ = true;
}

}  // namespace vimble
