#include "exec/select_file.h"

#include "ui/balloon.h"
#include "ui/twips.h"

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

QRect twipsRect(double left, double top, double width, double height) {
  return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

QString cleanDir(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

}  // namespace

SelectFile::SelectFile(AppState& state, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      dialogs_(dialogs) {
  setObjectName(QStringLiteral("SelectFile"));
  setWindowTitle(QStringLiteral("ファイル選択"));
  setAttribute(Qt::WA_DeleteOnClose);

  auto* menuBar = new QMenuBar(this);
  QMenu* fileMenu = menuBar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  menuClose_ = fileMenu->addAction(QStringLiteral("閉じる(&X)"));
  menuClose_->setObjectName(QStringLiteral("menu_close"));
  menuSelAll_ = menuBar->addAction(QStringLiteral("すべて選択(&A)"));
  menuSelAll_->setObjectName(QStringLiteral("menu_selall"));

  client_ = new QWidget(this);
  client_->setFixedSize(twipsToPixels(4965), twipsToPixels(4365));
  client_->setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar);
  layout->addWidget(client_);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  toolbar_ = new QToolBar(client_);
  toolbar_->setObjectName(QStringLiteral("Toolbar1"));
  toolbar_->setGeometry(0, 0, client_->width(), twipsToPixels(420));
  toolbar_->addSeparator();
  closeButton_ = toolbar_->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
  closeButton_->setObjectName(QStringLiteral("close"));
  closeButton_->setToolTip(QStringLiteral("閉じる"));

  frame_ = new QGroupBox(QStringLiteral("ファイル名"), client_);
  frame_->setObjectName(QStringLiteral("Frame3"));
  frame_->setGeometry(twipsRect(60, 420, 4812, 3852));
  frame_->setMouseTracking(true);

  drive_ = new QComboBox(frame_);
  drive_->setObjectName(QStringLiteral("Drive1"));
  drive_->setGeometry(twipsRect(240, 300, 2175, 300));

  dirList_ = new QListWidget(frame_);
  dirList_->setObjectName(QStringLiteral("Dir1"));
  dirList_->setGeometry(twipsRect(240, 660, 2175, 2550));

  pattern_ = new QLineEdit(QStringLiteral("*.*"), frame_);
  pattern_->setObjectName(QStringLiteral("Text2"));
  pattern_->setGeometry(twipsRect(240, 3240, 2172, 312));

  files_ = new QListWidget(frame_);
  files_->setObjectName(QStringLiteral("File1"));
  files_->setGeometry(twipsRect(2520, 300, 2175, 3300));
  files_->setSelectionMode(QAbstractItemView::ExtendedSelection);

  balloon_ = new Balloon(client_, 1000);

  for (QWidget* w : {static_cast<QWidget*>(frame_), static_cast<QWidget*>(pattern_), dirList_->viewport(),
                     files_->viewport()}) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
  files_->installEventFilter(this);
  connect(balloon_, &Balloon::pointerMoved, balloon_, &Balloon::hideBalloon);

  connect(closeButton_, &QAction::triggered, this, &QWidget::close);
  connect(menuClose_, &QAction::triggered, this, &QWidget::close);
  connect(menuSelAll_, &QAction::triggered, this, &SelectFile::selectAll);
  connect(pattern_, &QLineEdit::textChanged, this, &SelectFile::setPattern);
  connect(dirList_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { setDir(item->data(kPathRole).toString()); });
  connect(drive_, &QComboBox::activated, this, &SelectFile::driveChosen);

  // The lists start at the process's current folder (the target program's folder).
  setPattern(pattern_->text());
  fillDrives();
  if (!setDir(QDir::currentPath())) setDir(QDir::rootPath());
}

void SelectFile::fillDrives() {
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

void SelectFile::showDriveOf(const QString& path) {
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

void SelectFile::driveChosen(int index) {
  const QString root = drive_->itemData(index).toString();
  if (!setDir(root)) {
    dialogs_.message(root + QStringLiteral(" Device unavailable"), Dialogs::Icon::None, Dialogs::Buttons::Ok);
    showDriveOf(dir_);
  }
}

bool SelectFile::setDir(const QString& path) {
  const QString dir = cleanDir(path);
  const QDir d(dir);
  if (!d.exists() || !d.isReadable()) return false;
  dir_ = dir;
  state_.chosenDir = dir_;
  showDriveOf(dir_);
  fillDirs();
  fillFiles();
  return true;
}

void SelectFile::fillDirs() {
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

void SelectFile::setPattern(const QString& pattern) {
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
  if (!dir_.isEmpty()) fillFiles();
}

void SelectFile::fillFiles() {
  files_->clear();
  const QStringList names = QDir(dir_).entryList(patterns_, QDir::Files, QDir::Name | QDir::IgnoreCase);
  files_->addItems(names);
}

void SelectFile::selectAll() {
  // What Home and Shift+End do in the list, without going through the desktop.
  files_->setFocus();
  state_.fileReset = 1;
  if (files_->count() == 0) return;
  files_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  files_->selectAll();
}

void SelectFile::hover(int16_t id, const QString& text, double anchorXTw, double anchorYTw) {
  if (balloon_->item == id) return;
  balloon_->item = id;
  balloon_->setCaption(text);
  balloon_->guidanse_pos(anchorXTw, anchorYTw);
}

bool SelectFile::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((watched == files_ || watched == files_->viewport()) &&
      (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
    // After any change of the selection the next file step starts from the top.
    state_.fileReset = 1;
  }
  if (type == QEvent::MouseMove) {
    auto centreX = [](QWidget* w) { return pixelsToTwips(w->x()) + pixelsToTwips(w->width()) / 2; };
    if (watched == pattern_) {
      hover(kPatternItem, QStringLiteral(" ﾌｧｲﾙの種類を設定 "), centreX(pattern_),
            pixelsToTwips(pattern_->y()) + 60 + pixelsToTwips(frame_->y()));
    } else if (watched == dirList_->viewport()) {
      hover(kDirItem, QStringLiteral(" ディレクトリを変更 "), centreX(dirList_),
            pixelsToTwips(dirList_->y()) + pixelsToTwips(dirList_->height()) / 2);
    } else if (watched == files_->viewport()) {
      hover(kFileItem, QStringLiteral(" ファイルを選択 "), centreX(files_),
            pixelsToTwips(files_->y()) + pixelsToTwips(files_->height()) / 2);
    } else if (watched == frame_) {
      balloon_->hideBalloon();
      balloon_->item = -1;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SelectFile::closeEvent(QCloseEvent* event) {
  // Closed during a run, the deletion waits for the outer event loop; the
  // selection must be gone at once.
  closed_ = true;
  QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- host

SelectFileHost::~SelectFileHost() { delete window_.data(); }

void SelectFileHost::ensureLoaded() {
  if (!window()) window_ = new SelectFile(state_, dialogs_);
}

void SelectFileHost::showCentred() {
  ensureLoaded();
  window_->adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    const QSize size = window_->frameGeometry().size();
    window_->move(s.x() + (s.width() - size.width()) / 2, s.y() + (s.height() - size.height()) / 2);
  }
  window_->show();
  window_->raise();
}

int SelectFileHost::fileCount() const { return window() ? window()->file1()->count() : 0; }

bool SelectFileHost::isSelected(int i) const {
  if (!window() || i < 0 || i >= window()->file1()->count()) return false;
  return window()->file1()->item(i)->isSelected();
}

QString SelectFileHost::fileName(int i) const {
  if (!window() || i < 0 || i >= window()->file1()->count()) return {};
  return window()->file1()->item(i)->text();
}

void SelectFileHost::close() {
  if (window()) window()->close();
}

}  // namespace vimble
