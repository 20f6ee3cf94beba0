#include "panel/panel_window.h"

#include "core/command_file.h"
#include "core/recent.h"
#include "core/unsaved_set.h"
#include "panel/support_page.h"
#include "panel/version_window.h"
#include "ui/balloon.h"
#include "ui/stacking.h"
#include "ui/twips.h"

#include <QMenu>
#include <QMenuBar>

// The panel's File menu: its items, their check marks and what they do.
namespace vimble {

namespace {
int px(double twips) { return twips_to_pixels(twips); }
}  // namespace

void PanelWindow::build_menu() {
  fileMenu_ = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  fileMenu_->setObjectName(QStringLiteral("file_menu"));
  connect(fileMenu_, &QMenu::aboutToShow, this, &PanelWindow::hide_balloon_reset);

  auto add = [this](QMenu* m, const char* name, const QString& text) {
    QAction* a = m->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  actSettings_ = add(fileMenu_, "command_settings_action", QStringLiteral("ｺﾏﾝﾄﾞの設定(&I)"));
  actSettings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  actSettings_->setVisible(false);
  connect(actSettings_, &QAction::triggered, this, &PanelWindow::open_command_settings);
  actSettingsLine_ = fileMenu_->addSeparator();
  actSettingsLine_->setObjectName(QStringLiteral("settings_separator"));

  QMenu* dsp = fileMenu_->addMenu(QStringLiteral("表示(&V)"));
  dsp->setObjectName(QStringLiteral("display_menu"));
  actTop_ = add(dsp, "stack_top_action", QStringLiteral("ｳｲﾝﾄﾞｳを常に手前に表示(&T)"));
  actNormal_ = add(dsp, "stack_normal_action", QStringLiteral("標準(&N)"));
  dsp->addSeparator()->setObjectName(QStringLiteral("stacking_separator"));
  actFontFit_ = add(dsp, "font_fit_action", QStringLiteral("ﾌｫﾝﾄｻｲｽﾞを自動変更"));
  actFontNoFit_ = add(dsp, "font_no_fit_action", QStringLiteral("しない"));
  dsp->addSeparator()->setObjectName(QStringLiteral("font_separator"));
  actResize_ = add(dsp, "initial_size_action", QStringLiteral("初期のｻｲｽﾞに戻す(&S)"));
  for (QAction* a : {actTop_, actNormal_, actFontFit_, actFontNoFit_}) a->setCheckable(true);
  actTop_->setChecked(true);
  actFontNoFit_->setChecked(true);
  connect(actTop_, &QAction::triggered, this, &PanelWindow::stack_on_top);
  connect(actNormal_, &QAction::triggered, this, &PanelWindow::stack_normal);
  connect(actFontFit_, &QAction::triggered, this, &PanelWindow::fit_font);
  connect(actFontNoFit_, &QAction::triggered, this, &PanelWindow::keep_font);
  connect(actResize_, &QAction::triggered, this, &PanelWindow::restore_initial_size);

  fileMenu_->addSeparator()->setObjectName(QStringLiteral("readme_separator"));
  actReadMe_ = add(fileMenu_, "readme_action", QStringLiteral("ReadMe.txt"));
  actReadMe_->setVisible(false);
  connect(actReadMe_, &QAction::triggered, this, [this] {
    if (readMe_) readMe_();
  });
  actVersion_ = add(fileMenu_, "version_action", QStringLiteral("バージョン情報(&A)"));
  connect(actVersion_, &QAction::triggered, this, &PanelWindow::show_version);
  actSupport_ = add(fileMenu_, "support_action", QStringLiteral("サポートページ"));
  connect(actSupport_, &QAction::triggered, this, &PanelWindow::open_support_page);
  fileMenu_->addSeparator()->setObjectName(QStringLiteral("open_separator"));
  actOpen_ = add(fileMenu_, "open_file_action", QStringLiteral("ｺﾏﾝﾄﾞﾌｧｲﾙを開く(&O)"));
  actOpen_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  actOpen_->setVisible(false);
  connect(actOpen_, &QAction::triggered, this, [this] {
    if (!openFile_) return;
    openFile_();
    activation_step();
  });
  for (int k = 0; k <= 10; ++k) {
    QAction* a = fileMenu_->addAction(k == 0 ? QStringLiteral("-") : QString());
    a->setObjectName(QStringLiteral("recent_file_%1").arg(k));
    a->setCheckable(true);
    a->setVisible(false);
    if (k > 0) connect(a, &QAction::triggered, this, [this, k] { open_recent(k); });
    actRecent_[static_cast<size_t>(k)] = a;
  }
  fileMenu_->addSeparator()->setObjectName(QStringLiteral("quit_separator"));
  actEnd_ = add(fileMenu_, "quit_action", QStringLiteral("Vimbleの終了(&X)"));
  connect(actEnd_, &QAction::triggered, this, &QWidget::close);
}

void PanelWindow::set_command_settings_handler(std::function<void()> fn) {
  commandSettings_ = std::move(fn);
  actSettings_->setVisible(bool(commandSettings_));
}

void PanelWindow::set_open_file_handler(std::function<void()> fn) {
  openFile_ = std::move(fn);
  actOpen_->setVisible(bool(openFile_));
}

void PanelWindow::set_read_me_handler(std::function<void()> fn) {
  readMe_ = std::move(fn);
  actReadMe_->setVisible(bool(readMe_));
}

void PanelWindow::use_external_balloon_timer(std::function<void()> enable) {
  balloon_->use_external_timer(std::move(enable));
}

void PanelWindow::check_one(QAction* on, QAction* off) {
  on->setChecked(true);
  off->setChecked(false);
}

void PanelWindow::stack_on_top() {
  set_zorder(this, 2);
  check_one(actTop_, actNormal_);
  state_.settings.zOrder = 0;
}

void PanelWindow::stack_normal() {
  set_zorder(this, 3);
  check_one(actNormal_, actTop_);
  state_.settings.zOrder = 1;
}

void PanelWindow::fit_font() {
  state_.settings.fontAutoFit = 0;
  check_one(actFontFit_, actFontNoFit_);
  font_fit();
}

void PanelWindow::keep_font() {
  state_.settings.fontAutoFit = 1;
  check_one(actFontNoFit_, actFontFit_);
  font_fit();
}

void PanelWindow::restore_initial_size() { resize(px(1584), px(4632)); }

void PanelWindow::show_version() {
  // A second choice within the 2000 ms shows the same window.
  if (versionWindow_) {
    versionWindow_->raise();
    return;
  }
  versionWindow_ = new VersionWindow(state_.versionText);
  versionWindow_->show();
}

void PanelWindow::open_support_page() {
  const int code = open_support_address(state_.settings.supportAddress, urlOpener);
  if (code <= 32) dialogs_.message(support_failure_message(code), Dialogs::Icon::None, Dialogs::Buttons::Ok);
}

void PanelWindow::open_recent(int item) {
  if (item < 1 || item > 10) return;
  QString name = state_.settings.recentFiles[static_cast<size_t>(item - 1)];
  // Unsaved work kept, or a file that does not load: the set, the current file
  // (and its check mark, which the trigger moved) and the target stay as they were.
  if (!may_drop_unsaved_set(state_, dialogs_) || file_read(state_, name, dialogs_) != 0) {
    sync_recent_menu();
    return;
  }
  recent_mark(state_, static_cast<int16_t>(item));
  sync_recent_menu();
  activation_step();
  if (onCloseTarget) onCloseTarget();
  set_button_enabled(programButton_, true);
}

}  // namespace vimble
