#include "exec/file_choice_window.h"

#include "ui/balloon.h"
#include "ui/image_list.h"
#include "ui/twips.h"
#include "ui/window_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStorageInfo>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vimble {
namespace {

constexpr int kPathRole = Qt::UserRole + 1;

QRect twips_rect(double left, double top, double width, double height) {
  return {twips_to_pixels(left), twips_to_pixels(top), twips_to_pixels(width), twips_to_pixels(height)};
}

QString clean_dir(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

}  // namespace

FileChoiceWindow::FileChoiceWindow(AppState& state, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      dialogs_(dialogs) {
  setObjectName(QStringLiteral("file_choice_window"));
  setWindowTitle(QStringLiteral("ファイル選択"));
  setAttribute(Qt::WA_DeleteOnClose);

  auto* menuBar = new QMenuBar(this);
  QMenu* file_menu = menuBar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  closeAction_ = file_menu->addAction(QStringLiteral("閉じる(&X)"));
  closeAction_->setObjectName(QStringLiteral("close_action"));
  selectAllAction_ = menuBar->addAction(QStringLiteral("すべて選択(&A)"));
  selectAllAction_->setObjectName(QStringLiteral("select_all_action"));

  // The window is 4965 x 4365 twips, menu bar included.
  client_ = new QWidget(this);
  const int width = twips_to_pixels(4965);
  const int menuHeight = menuBar->hasHeightForWidth() ? menuBar->heightForWidth(width) : menuBar->sizeHint().height();
  client_->setFixedSize(width, twips_to_pixels(4365) - menuHeight);
  client_->setMouseTracking(true);
  toolbar_ = frame_window(this, menuBar, client_);
  toolbar_->addSeparator();
  closeButton_ = toolbar_->addAction(image_list_icon(QStringLiteral("close")), QString());
  closeButton_->setObjectName(QStringLiteral("close"));
  closeButton_->setToolTip(QStringLiteral("閉じる"));
  if (QWidget* b = toolbar_->widgetForAction(closeButton_)) b->setAccessibleName(closeButton_->toolTip());

  frame_ = new QGroupBox(QStringLiteral("ファイル名"), client_);
  frame_->setObjectName(QStringLiteral("choice_frame"));
  frame_->setGeometry(twips_rect(60, 420, 4812, 3852));
  frame_->setMouseTracking(true);

  drive_ = new QComboBox(frame_);
  drive_->setObjectName(QStringLiteral("drive_list"));
  drive_->setGeometry(twips_rect(240, 300, 2175, 300));

  dirList_ = new QListWidget(frame_);
  dirList_->setObjectName(QStringLiteral("folder_list"));
  dirList_->setGeometry(twips_rect(240, 660, 2175, 2550));

  pattern_ = new QLineEdit(QStringLiteral("*.*"), frame_);
  pattern_->setObjectName(QStringLiteral("pattern"));
  pattern_->setGeometry(twips_rect(240, 3240, 2172, 312));

  files_ = new QListWidget(frame_);
  files_->setObjectName(QStringLiteral("file_list"));
  files_->setGeometry(twips_rect(2520, 300, 2175, 3300));
  files_->setSelectionMode(QAbstractItemView::ExtendedSelection);

  // Screen readers name the controls by their balloon texts.
  dirList_->setAccessibleName(QStringLiteral("ディレクトリを変更"));
  files_->setAccessibleName(QStringLiteral("ファイルを選択"));
  pattern_->setAccessibleName(QStringLiteral("ﾌｧｲﾙの種類を設定"));

  balloon_ = new Balloon(client_, 1000);

  for (QWidget* w : {static_cast<QWidget*>(frame_), static_cast<QWidget*>(pattern_), dirList_->viewport(),
                     files_->viewport()}) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
  files_->installEventFilter(this);
  connect(balloon_, &Balloon::pointer_moved, balloon_, &Balloon::hide_balloon);

  connect(closeButton_, &QAction::triggered, this, &QWidget::close);
  connect(closeAction_, &QAction::triggered, this, &QWidget::close);
  connect(selectAllAction_, &QAction::triggered, this, &FileChoiceWindow::select_all);
  connect(pattern_, &QLineEdit::textChanged, this, &FileChoiceWindow::set_pattern);
  connect(dirList_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { set_folder(item->data(kPathRole).toString()); });
  connect(drive_, &QComboBox::activated, this, &FileChoiceWindow::drive_chosen);

  // The lists start at the process's current folder (the target program's folder).
  set_pattern(pattern_->text());
  fill_drives();
  if (!set_folder(QDir::currentPath())) set_folder(QDir::rootPath());
}

void FileChoiceWindow::fill_drives() {
  QStringList roots;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
    if (v.isValid()) roots << v.rootPath();
  roots.removeDuplicates();
  roots.removeAll(QStringLiteral("/"));
  std::sort(roots.begin(), roots.end());
  roots.prepend(QStringLiteral("/"));
  drive_->clear();
  for (const QString& r : roots) drive_->addItem(r, r);
}

void FileChoiceWindow::show_drive_of(const QString& path) {
  int best = 0;
  qsizetype bestLength = 0;
  for (int i = 0; i < drive_->count(); ++i) {
    const QString root = drive_->itemData(i).toString();
    const bool inside = path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
    if (inside && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  const QSignalBlocker block(drive_);
  drive_->setCurrentIndex(best);
}

void FileChoiceWindow::drive_chosen(int index) {
  const QString root = drive_->itemData(index).toString();
  if (!set_folder(root)) {
    dialogs_.message(root + QStringLiteral(" Device unavailable"), Dialogs::Icon::None, Dialogs::Buttons::Ok);
    show_drive_of(dir_);
  }
}

bool FileChoiceWindow::set_folder(const QString& path) {
  const QString dir = clean_dir(path);
  const QDir d(dir);
  if (!d.exists() || !d.isReadable()) return false;
  dir_ = dir;
  state_.chosenFolder = dir_;
  show_drive_of(dir_);
  fill_folders();
  fill_files();
  return true;
}

void FileChoiceWindow::fill_folders() {
  dirList_->clear();
  // The open folders from the root down, then the subfolders of the shown one.
  QStringList chain;
  for (QDir d(dir_);;) {
    chain.prepend(d.absolutePath());
    if (d.isRoot() || !d.cdUp()) break;
  }
  int depth = 0;
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  for (const QString& p : chain) {
    const QString name = p == QLatin1String("/") ? p : QDir(p).dirName();
    auto* item = new QListWidgetItem(open, QString(depth * 2, u' ') + name, dirList_);
    item->setData(kPathRole, p);
    if (p == dir_) dirList_->setCurrentItem(item);
    ++depth;
  }
  const QStringList subs = QDir(dir_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& s : subs) {
    auto* item = new QListWidgetItem(closed, QString(depth * 2, u' ') + s, dirList_);
    item->setData(kPathRole, QDir(dir_).filePath(s));
  }
}

void FileChoiceWindow::set_pattern(const QString& pattern) {
  QStringList list;
  for (const QString& part : pattern.split(u';')) {
    const QString p = part.trimmed();
    if (p.isEmpty()) continue;
    if (p.contains(u'/')) return;  // not a pattern of file names
    // "*.*" means every file, with or without an extension.
    list << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
  }
  if (list.isEmpty()) return;
  patterns_ = list;
  if (!dir_.isEmpty()) fill_files();
}

void FileChoiceWindow::fill_files() {
  files_->clear();
  const QStringList names = QDir(dir_).entryList(patterns_, QDir::Files, QDir::Name | QDir::IgnoreCase);
  files_->addItems(names);
}

void FileChoiceWindow::select_all() {
  // What Home and Shift+End do in the list, without going through the desktop.
  files_->setFocus();
  state_.restartFileChoice = 1;
  if (files_->count() == 0) return;
  files_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  files_->selectAll();
}

void FileChoiceWindow::hover(int16_t id, const QString& text, double anchorXTw, double anchorYTw) {
  if (balloon_->item == id) return;
  balloon_->item = id;
  balloon_->set_caption(text);
  balloon_->place_near(anchorXTw, anchorYTw);
}

bool FileChoiceWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((watched == files_ || watched == files_->viewport()) &&
      (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
    // After any change of the selection the next file step starts from the top.
    state_.restartFileChoice = 1;
  }
  if (type == QEvent::MouseMove) {
    auto centreX = [](QWidget* w) { return pixels_to_twips(w->x()) + pixels_to_twips(w->width()) / 2; };
    if (watched == pattern_) {
      hover(kPatternItem, QStringLiteral(" ﾌｧｲﾙの種類を設定 "), centreX(pattern_),
            pixels_to_twips(pattern_->y()) + 60 + pixels_to_twips(frame_->y()));
    } else if (watched == dirList_->viewport()) {
      hover(kDirItem, QStringLiteral(" ディレクトリを変更 "), centreX(dirList_),
            pixels_to_twips(dirList_->y()) + pixels_to_twips(dirList_->height()) / 2);
    } else if (watched == files_->viewport()) {
      hover(kFileItem, QStringLiteral(" ファイルを選択 "), centreX(files_),
            pixels_to_twips(files_->y()) + pixels_to_twips(files_->height()) / 2);
    } else if (watched == frame_) {
      balloon_->hide_balloon();
      balloon_->item = -1;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FileChoiceWindow::centre_on_screen() {
  centrePending_ = true;
  centre_now();
}

void FileChoiceWindow::centre_now() {
  if (!centrePending_ || centring_) return;
  // Once shown, a window the user has already moved stays where it is.
  if (isVisible() && pos() != centredAt_) {
    centrePending_ = false;
    return;
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect s = screen->geometry();
  const QSize frame = frameGeometry().size();
  centring_ = true;
  move(s.x() + (s.width() - frame.width()) / 2, s.y() + (s.height() - frame.height()) / 2);
  centring_ = false;
  centredAt_ = pos();
  if (isVisible() && frame != size()) centrePending_ = false;
}

void FileChoiceWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  centre_now();
}

void FileChoiceWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (isVisible()) centre_now();
}

void FileChoiceWindow::closeEvent(QCloseEvent* event) {
  // Closed during a run, the deletion waits for the outer event loop; the
  // selection must be gone at once.
  closed_ = true;
  QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- host

FileChoiceHost::~FileChoiceHost() { delete window_.data(); }

void FileChoiceHost::ensure_loaded() {
  if (!window()) window_ = new FileChoiceWindow(state_, dialogs_);
}

void FileChoiceHost::show_centred() {
  ensure_loaded();
  window_->adjustSize();
  window_->centre_on_screen();
  window_->show();
  window_->raise();
}

int FileChoiceHost::file_count() const { return window() ? window()->file_list()->count() : 0; }

bool FileChoiceHost::is_selected(int i) const {
  if (!window() || i < 0 || i >= window()->file_list()->count()) return false;
  return window()->file_list()->item(i)->isSelected();
}

QString FileChoiceHost::file_name(int i) const {
  if (!window() || i < 0 || i >= window()->file_list()->count()) return {};
  return window()->file_list()->item(i)->text();
}

void FileChoiceHost::close() {
  if (window()) window()->close();
}

}  // namespace vimble
