#include "panel/panel_window.h"

#include "core/command_file.h"
#include "core/key_table.h"
#include "core/numbers.h"
#include "core/recent.h"
#include "core/settings.h"
#include "panel/licence_window.h"
#include "panel/support_page.h"
#include "ui/balloon.h"
#include "ui/placement.h"
#include "ui/stacking.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

#include <cmath>

namespace vimble {

namespace {
const QColor kBackground(192, 192, 192);
const QColor kDrawing(0, 0, 255);

int px(double twips) { return twipsToPixels(twips); }

QRect toPixels(const QRect& tw) {
  int l = px(tw.left()), t = px(tw.top());
  return QRect(l, t, px(tw.left() + tw.width()) - l, px(tw.top() + tw.height()) - t);
}
// Message and input boxes are not windows of the program in their own right:
// coming back from one (in the middle of a run, say) is no activation.
bool isPassingBox(QWindow* w) {
  for (QWidget* t : QApplication::topLevelWidgets()) {
    if (t->windowHandle() != w) continue;
    return qobject_cast<QMessageBox*>(t) || t->objectName() == QLatin1String("InputBox") ||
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
    panel_->layoutGrid();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    panel_->hideBalloonReset();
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

  label1_ = new QLabel(client_);
  label1_->setObjectName(QStringLiteral("Label1"));
  QFont lf = label1_->font();
  lf.setPointSize(9);
  label1_->setFont(lf);
  label1_->setGeometry(toPixels(QRect(240, 3000, 495, 315)));
  label1_->lower();

  QPushButton* first = makeButton(0);
  first->setGeometry(toPixels(QRect(0, 1, 1020, 360)));

  balloon_ = new Balloon(client_, 1000);
  connect(balloon_, &Balloon::pointerMoved, this, [this](bool) { hideBalloonReset(); });

  buildMenu();

  // Designed placement.
  move(px(9675), px(1635));
  resize(px(2220), px(4665));

  // The activation step runs when the panel becomes the active window after
  // another window of the program, not when the user comes back from elsewhere.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
    if (!w) return;
    if (w == windowHandle()) {
      if (otherWindowActive_ && shownOnce_) activationStep();
      otherWindowActive_ = false;
    } else if (!isPassingBox(w)) {
      otherWindowActive_ = true;
    }
  });
}

PanelWindow::~PanelWindow() {
  if (licence_) delete licence_.data();
}

QPushButton* PanelWindow::makeButton(int n) {
  auto* b = new QPushButton(client_);
  b->setObjectName(QStringLiteral("Command1_%1").arg(n));
  b->setAutoDefault(false);
  b->setMouseTracking(true);
  b->installEventFilter(this);
  connect(b, &QPushButton::clicked, this, [this, n] {
    if (onButtonClick) onButtonClick(n);
  });
  buttons_.push_back(b);
  return b;
}

void PanelWindow::buildMenu() {
  fileMenu_ = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  fileMenu_->setObjectName(QStringLiteral("menu_file"));
  connect(fileMenu_, &QMenu::aboutToShow, this, &PanelWindow::hideBalloonReset);

  auto add = [this](QMenu* m, const char* name, const QString& text) {
    QAction* a = m->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  actSettings_ = add(fileMenu_, "menu_syokichi", QStringLiteral("ｺﾏﾝﾄﾞの設定(&I)"));
  actSettings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  actSettings_->setVisible(false);
  connect(actSettings_, &QAction::triggered, this, &PanelWindow::openCommandSettings);
  actSettingsLine_ = fileMenu_->addSeparator();
  actSettingsLine_->setObjectName(QStringLiteral("line1"));

  QMenu* dsp = fileMenu_->addMenu(QStringLiteral("表示(&V)"));
  dsp->setObjectName(QStringLiteral("menu_dsp"));
  actTop_ = add(dsp, "menu_dsp_top", QStringLiteral("ｳｲﾝﾄﾞｳを常に手前に表示(&T)"));
  actNormal_ = add(dsp, "menu_dsp_normal", QStringLiteral("標準(&N)"));
  dsp->addSeparator()->setObjectName(QStringLiteral("line11"));
  actFontFit_ = add(dsp, "menu_font_Risize", QStringLiteral("ﾌｫﾝﾄｻｲｽﾞを自動変更"));
  actFontNoFit_ = add(dsp, "menu_font_NoRisize", QStringLiteral("しない"));
  dsp->addSeparator()->setObjectName(QStringLiteral("line5"));
  actResize_ = add(dsp, "menu_resize", QStringLiteral("初期のｻｲｽﾞに戻す(&S)"));
  for (QAction* a : {actTop_, actNormal_, actFontFit_, actFontNoFit_}) a->setCheckable(true);
  actTop_->setChecked(true);
  actFontNoFit_->setChecked(true);
  connect(actTop_, &QAction::triggered, this, &PanelWindow::menuStackTop);
  connect(actNormal_, &QAction::triggered, this, &PanelWindow::menuStackNormal);
  connect(actFontFit_, &QAction::triggered, this, &PanelWindow::menuFontFit);
  connect(actFontNoFit_, &QAction::triggered, this, &PanelWindow::menuFontNoFit);
  connect(actResize_, &QAction::triggered, this, &PanelWindow::menuInitialSize);

  fileMenu_->addSeparator()->setObjectName(QStringLiteral("line2"));
  actReadMe_ = add(fileMenu_, "menu_readme", QStringLiteral("ReadMe.txt"));
  actReadMe_->setVisible(false);
  connect(actReadMe_, &QAction::triggered, this, [this] {
    if (readMe_) readMe_();
  });
  actVersion_ = add(fileMenu_, "menu_vimble", QStringLiteral("バージョン情報(&A)"));
  connect(actVersion_, &QAction::triggered, this, &PanelWindow::menuVersion);
  actSupport_ = add(fileMenu_, "menu_saport", QStringLiteral("サポートページ"));
  connect(actSupport_, &QAction::triggered, this, &PanelWindow::menuSupport);
  fileMenu_->addSeparator()->setObjectName(QStringLiteral("line4"));
  actOpen_ = add(fileMenu_, "menu_open", QStringLiteral("ｺﾏﾝﾄﾞﾌｧｲﾙを開く(&O)"));
  actOpen_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  actOpen_->setVisible(false);
  connect(actOpen_, &QAction::triggered, this, [this] {
    if (!openFile_) return;
    openFile_();
    activationStep();
  });
  for (int k = 0; k <= 10; ++k) {
    QAction* a = fileMenu_->addAction(k == 0 ? QStringLiteral("-") : QString());
    a->setObjectName(QStringLiteral("mnuFileArray_%1").arg(k));
    a->setCheckable(true);
    a->setVisible(false);
    if (k > 0) connect(a, &QAction::triggered, this, [this, k] { menuRecent(k); });
    actRecent_[static_cast<size_t>(k)] = a;
  }
  fileMenu_->addSeparator()->setObjectName(QStringLiteral("line3"));
  actEnd_ = add(fileMenu_, "menu_end", QStringLiteral("Vimbleの終了(&X)"));
  connect(actEnd_, &QAction::triggered, this, &QWidget::close);
}

void PanelWindow::setCommandSettingsHandler(std::function<void()> fn) {
  commandSettings_ = std::move(fn);
  actSettings_->setVisible(bool(commandSettings_));
}

void PanelWindow::setOpenFileHandler(std::function<void()> fn) {
  openFile_ = std::move(fn);
  actOpen_->setVisible(bool(openFile_));
}

void PanelWindow::setReadMeHandler(std::function<void()> fn) {
  readMe_ = std::move(fn);
  actReadMe_->setVisible(bool(readMe_));
}

void PanelWindow::useExternalBalloonTimer(std::function<void()> enable) {
  balloon_->useExternalTimer(std::move(enable));
}

bool PanelWindow::startUp() {
  setWindowTitle(QStringLiteral("Vimble"));
  state_.versionText = kVersionText;
  state_.targetTaskId = 0;

  setting_read(state_);

  const QSize screen = screen_size_tw();
  if (auto placed = saved_placement(state_.settings, screen.width(), screen.height())) {
    move(px(placed->left()), px(placed->top()));
    resize(px(placed->width()), px(placed->height()));
  }

  recent_check(state_);
  syncRecentMenu();

  if (auto err = key_read(state_)) {
    dialogs_.message(err->message(), Dialogs::Icon::Critical);
    return false;
  }

  buildGrid();
  new_command_set(state_);

  if (!state_.settings.recentFiles[0].isEmpty()) {
    recent_mark(state_, 1);
    QString name = state_.settings.recentFiles[0];
    file_read(state_, name, dialogs_);
  } else {
    state_.recentIndex = -1;
  }
  syncRecentMenu();

  if (state_.settings.zOrder == 1)
    menuStackNormal();
  else
    menuStackTop();

  if (state_.settings.fontAutoFit == 0) setChecked(actFontFit_, actFontNoFit_);

  static const char* const kSpecial[] = {"{TAB}", "{BACKSPACE}", "{BS}", "{BKSP}", "{ENTER}", "{WINDOWS}"};
  for (int i = 0; i < 6; ++i) state_.specialKeys[static_cast<size_t>(i + 1)] = QString::fromLatin1(kSpecial[i]);
  return true;
}

double PanelWindow::clientWidthTw() const { return pixelsToTwips(client_->width()); }
double PanelWindow::clientHeightTw() const { return pixelsToTwips(client_->height()); }

void PanelWindow::buildGrid() {
  // The client area gets its size from the window's layout, even before showing.
  if (layout()) layout()->activate();
  const CellSize size = build_cell_size(clientWidthTw(), clientHeightTw(), state_.settings.rows,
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
    QPushButton* b = n == 0 ? buttons_[0] : makeButton(n);
    if (n > 0) {
      placeButton(n, size, false);
      b->show();
    }
    tags_.push_back(static_cast<int>(i));
    b->setText(row.caption);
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
  if (program && stop) setTabOrder(program, stop);
  if (tags_.empty()) return;

  barsTw_.clear();
  placeButton(programButton_, size, true);
  if (stopButton_ != programButton_) placeButton(stopButton_, size, true);
  balloon_->raise();
  client_->update();
}

void PanelWindow::placeButton(int n, CellSize size, bool drawMarker) {
  if (n < 0 || n >= static_cast<int>(buttons_.size())) return;
  QRect cell = cell_rect(n, state_.settings.rows, size);
  if (drawMarker) {
    barsTw_.push_back(marker_rect(cell));
    cell.translate(0, kMarkerOffset);
  }
  // A size that does not fit (a tiny window) skips this button only.
  if (size.width <= 0 || size.height <= 0) return;
  buttons_[static_cast<size_t>(n)]->setGeometry(toPixels(cell));
}

void PanelWindow::layoutGrid() {
  barsTw_.clear();
  const CellSize size = layout_cell_size(clientWidthTw(), clientHeightTw(), state_.settings.rows,
                                         state_.settings.columns);
  cell_ = size;
  for (int n = 0; n < buttonCount(); ++n)
    placeButton(n, size, n == programButton_ || n == stopButton_);
  client_->update();
  font_fit();
}

void PanelWindow::font_fit() {
  if (state_.settings.fontAutoFit == 1) return;
  QFont f = label1_->font();
  f.setPointSize(9);
  label1_->setFont(f);
  QString widest;
  int widestWidth = -1;
  for (int n = 0; n < buttonCount(); ++n) {
    label1_->setText(buttons_[static_cast<size_t>(n)]->text());
    label1_->adjustSize();
    if (label1_->width() > widestWidth) {
      widestWidth = label1_->width();
      widest = label1_->text();
    }
  }
  if (buttonCount() == 0 || widest.isEmpty()) return;
  label1_->setText(widest);
  const int limit = buttons_[0]->width();
  int size = fit_font_size(
      [&](int points) {
        f.setPointSize(points);
        label1_->setFont(f);
        label1_->adjustSize();
        return label1_->width();
      },
      limit);
  for (int n = 0; n < buttonCount(); ++n) {
    QFont bf = buttons_[static_cast<size_t>(n)]->font();
    bf.setPointSize(size);
    buttons_[static_cast<size_t>(n)]->setFont(bf);
  }
}

void PanelWindow::activationStep() {
  balloon_->hideBalloon();
  int n = 0;
  for (KeyEntry& row : state_.keyTable) {
    if (row.kind != 0) continue;
    if (row_has_code(row, QStringLiteral("pRoFiLe"))) {
      const int s = read_int32(row.codes[1]);
      QString name;
      if (s >= 0 && s < static_cast<int>(state_.commandSlots.size()))
        name = state_.commandSlots[static_cast<size_t>(s)].name;
      row.name = name;
      if (n < buttonCount()) buttons_[static_cast<size_t>(n)]->setText(name);
    }
    ++n;
  }
  if (buttonCount() > 0) {
    buttons_[static_cast<size_t>(stopButton_)]->setText(QStringLiteral("STOP"));
    buttons_[static_cast<size_t>(programButton_)]->setText(program_caption(state_));
  }
  balloon_->item = -1;
  font_fit();
  if (state_.targetTaskId == 0 && buttonCount() > 0) buttons_[static_cast<size_t>(programButton_)]->setEnabled(true);
}

void PanelWindow::syncRecentMenu() {
  for (int k = 1; k <= 10; ++k) {
    const RecentMenuItem& item = state_.recentItems[static_cast<size_t>(k)];
    QAction* a = actRecent_[static_cast<size_t>(k)];
    a->setText(item.caption);
    a->setVisible(item.visible);
    a->setChecked(item.checked);
  }
}

void PanelWindow::bringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

QString PanelWindow::buttonTag(int n) const {
  if (n < 0 || n >= buttonCount()) return {};
  return QString::number(tags_[static_cast<size_t>(n)]);
}

QString PanelWindow::buttonCaption(int n) const {
  if (n < 0 || n >= static_cast<int>(buttons_.size())) return {};
  return buttons_[static_cast<size_t>(n)]->text();
}

void PanelWindow::setButtonEnabled(int n, bool enabled) {
  if (n < 0 || n >= static_cast<int>(buttons_.size())) return;
  buttons_[static_cast<size_t>(n)]->setEnabled(enabled);
}

void PanelWindow::focusPanel() {
  activateWindow();
  setFocus();
}

void PanelWindow::openCommandSettings() {
  if (!commandSettings_) return;
  commandSettings_();
  activationStep();
}

QPushButton* PanelWindow::button(int n) const {
  if (n < 0 || n >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<size_t>(n)];
}

QWidget* PanelWindow::client() const { return client_; }

void PanelWindow::hideBalloonReset() {
  balloon_->hideBalloon();
  balloon_->item = -1;
}

void PanelWindow::buttonHover(int n) {
  if (balloon_->item == n) return;
  balloon_->item = static_cast<int16_t>(n);
  const int row = n < buttonCount() ? tags_[static_cast<size_t>(n)] : -1;
  QString name;
  if (row >= 0 && row < static_cast<int>(state_.keyTable.size())) name = state_.keyTable[static_cast<size_t>(row)].name;
  if (name.isEmpty()) {
    balloon_->hideBalloon();
    return;
  }
  balloon_->setCaption(QLatin1Char(' ') + name + QLatin1Char(' '));
  const QRect g = buttons_[static_cast<size_t>(n)]->geometry();
  QRectF buttonTw(pixelsToTwips(g.x()), pixelsToTwips(g.y()), pixelsToTwips(g.width()), pixelsToTwips(g.height()));
  QPointF pos = panel_balloon_pos(buttonTw, balloon_->labelSizeTw(), clientHeightTw());
  balloon_->placeAt(pos.x(), pos.y());
  balloon_->guidanse_show();
}

bool PanelWindow::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress) {
    for (size_t n = 0; n < buttons_.size(); ++n) {
      if (buttons_[n] != o) continue;
      if (e->type() == QEvent::MouseMove) {
        // A disabled button gets no pointer moves of its own: they are the
        // background's, as with STOP outside a run.
        if (!buttons_[n]->isEnabled())
          hideBalloonReset();
        else
          buttonHover(static_cast<int>(n));
        // The button ignores moves; they must not reach the background.
        return true;
      } else if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        openCommandSettings();
        return true;
      }
      break;
    }
  }
  return QMainWindow::eventFilter(o, e);
}

void PanelWindow::setChecked(QAction* on, QAction* off) {
  on->setChecked(true);
  off->setChecked(false);
}

void PanelWindow::menuStackTop() {
  set_zorder(this, 2);
  setChecked(actTop_, actNormal_);
  state_.settings.zOrder = 0;
}

void PanelWindow::menuStackNormal() {
  set_zorder(this, 3);
  setChecked(actNormal_, actTop_);
  state_.settings.zOrder = 1;
}

void PanelWindow::menuFontFit() {
  state_.settings.fontAutoFit = 0;
  setChecked(actFontFit_, actFontNoFit_);
  font_fit();
}

void PanelWindow::menuFontNoFit() {
  state_.settings.fontAutoFit = 1;
  setChecked(actFontNoFit_, actFontFit_);
  font_fit();
}

void PanelWindow::menuInitialSize() { resize(px(1584), px(4632)); }

void PanelWindow::menuVersion() {
  // A second choice within the 2000 ms shows the same window.
  if (licence_) {
    licence_->raise();
    return;
  }
  licence_ = new LicenceWindow(state_.versionText);
  licence_->show();
}

void PanelWindow::menuSupport() {
  const int code = open_support_address(state_.settings.supportAddress, urlOpener);
  if (code <= 32) dialogs_.message(support_failure_message(code), Dialogs::Icon::None, Dialogs::Buttons::Ok);
}

void PanelWindow::menuRecent(int item) {
  if (item < 1 || item > 10) return;
  recent_mark(state_, static_cast<int16_t>(item));
  syncRecentMenu();
  QString name = state_.settings.recentFiles[static_cast<size_t>(item - 1)];
  file_read(state_, name, dialogs_);
  activationStep();
  if (onCloseTarget) onCloseTarget();
  setButtonEnabled(programButton_, true);
}

void PanelWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!shownOnce_) {
    shownOnce_ = true;
    activationStep();
  }
}

void PanelWindow::closeEvent(QCloseEvent* e) {
  if (closedDown_) {
    e->accept();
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
  const QPoint p = pos();
  close_panel_state(state_, static_cast<int>(std::lround(pixelsToTwips(p.x()))),
                    static_cast<int>(std::lround(pixelsToTwips(p.y()))),
                    static_cast<int>(std::lround(pixelsToTwips(width()))),
                    static_cast<int>(std::lround(pixelsToTwips(height()))));
  closedDown_ = true;
  e->accept();
  emit closedDown();
}

}  // namespace vimble
