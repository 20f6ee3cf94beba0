#include "editors/command_file_chooser.h"

#include "core/command_file.h"
#include "core/error_text.h"
#include "core/recent.h"
#include "core/unsaved_set.h"
#include "editors/editor_look.h"
#include "ui/balloon.h"
#include "ui/image_list.h"
#include "ui/twips.h"
#include "ui/window_frame.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>

namespace vimble {

CommandFileChooser::CommandFileChooser(AppState& state, Dialogs& dialogs, std::function<void()> closeTarget,
                                       QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      dialogs_(dialogs),
      closeTarget_(std::move(closeTarget)) {
  setObjectName(QStringLiteral("command_file_chooser"));
  setWindowTitle(QStringLiteral("ｺﾏﾝﾄﾞﾌｧｲﾙを開く"));
  setModal(true);

  auto* menuBar = new QMenuBar(this);
  QMenu* fileMenu = menuBar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  openAction_ = fileMenu->addAction(QStringLiteral("開く(&O)"));
  openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  deleteAction_ = fileMenu->addAction(QStringLiteral("削除(&D)"));
  closeAction_ = fileMenu->addAction(QStringLiteral("閉じる(&X)"));

  client_ = new QWidget(this);
  client_->setFixedSize(twips_to_pixels(3150), twips_to_pixels(3945));
  client_->setMouseTracking(true);
  client_->installEventFilter(this);
  toolbar_ = frame_window(this, menuBar, client_);
  toolbar_->addSeparator();
  const QList<QPair<QString, QString>> tools = {{QStringLiteral("open"), QStringLiteral("ファイルを開く")},
                                                {QStringLiteral("del"), QStringLiteral("ファイルの削除")}};
  for (const auto& [key, tip] : tools) {
    QAction* a = toolbar_->addAction(image_list_icon(key), tip);
    a->setObjectName(key);
    a->setToolTip(tip);
  }
  toolbar_->addSeparator();
  QAction* close = toolbar_->addAction(image_list_icon(QStringLiteral("close")), QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("close"));
  close->setToolTip(QStringLiteral("閉じる"));

  files_ = new QListWidget(client_);
  files_->setGeometry(twips_rect(120, 600, 2895, 3210));
  files_->setFont(gothic_font(10.5));
  files_->setSelectionMode(QAbstractItemView::SingleSelection);
  files_->setAccessibleName(QStringLiteral("ファイルを選択"));
  files_->viewport()->setMouseTracking(true);
  files_->viewport()->installEventFilter(this);

  balloon_ = new Balloon(client_, 2000);
  connect(balloon_, &Balloon::pointer_moved, this, [this](bool) {
    // The balloon lies over the list: it stays away until the pointer has left the list.
    balloon_->hide_balloon();
    balloon_->item = kListItem;
  });

  connect(files_, &QListWidget::itemDoubleClicked, this, &CommandFileChooser::open_selected);
  connect(openAction_, &QAction::triggered, this, &CommandFileChooser::open_selected);
  connect(deleteAction_, &QAction::triggered, this, &CommandFileChooser::delete_selected);
  connect(closeAction_, &QAction::triggered, this, &QDialog::reject);
  connect(toolbar_, &QToolBar::actionTriggered, this, [this](QAction* a) {
    const QString key = a->objectName();
    if (key == QLatin1String("open")) open_selected();
    else if (key == QLatin1String("del")) delete_selected();
    else if (key == QLatin1String("close")) reject();
  });

  fill_list();
}

QAction* CommandFileChooser::toolbar_button(const QString& key) const {
  return toolbar_action(toolbar_, key);
}

void CommandFileChooser::fill_list() {
  files_->clear();
  QStringList names;
  for (const QString& n : QDir(state_.programFolder).entryList(QDir::Files | QDir::Hidden))
    if (n.endsWith(QLatin1String(".vmb"), Qt::CaseInsensitive)) names << n;
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  files_->addItems(names);
  files_->setCurrentRow(-1);
  files_->clearSelection();
}

QString CommandFileChooser::selected_name() {
  const QList<QListWidgetItem*> picked = files_->selectedItems();
  if (picked.isEmpty()) {
    dialogs_.message(QStringLiteral("ファイルを選択してください。"), Dialogs::Icon::None, Dialogs::Buttons::Ok);
    return {};
  }
  return picked.first()->text();
}

void CommandFileChooser::open_selected() {
  QString name = selected_name();
  if (name.isEmpty()) return;
  if (!may_drop_unsaved_set(state_, dialogs_)) return;
  // The listed name is the file itself, also when its extension is in capitals.
  // A file that does not load changes nothing and the chooser stays.
  if (file_read(state_, name, dialogs_, true) != 0) return;
  if (closeTarget_) closeTarget_();
  state_.targetTaskId = 0;
  recent_add(state_, name);
  accept();
}

void CommandFileChooser::delete_selected() {
  const QString name = selected_name();
  if (name.isEmpty()) return;
  const Dialogs::Answer answer =
      dialogs_.message(name + QStringLiteral(" を削除します。よろしいですか？"), Dialogs::Icon::Exclamation,
                       Dialogs::Buttons::OkCancelDefaultCancel);
  if (answer != Dialogs::Answer::Ok) return;
  const QString path = state_.program_path(name);
  QFile file(path);
  if (!file.remove()) {
    const int number = errno;
    const QString reason = QFileInfo::exists(path) ? error_reason(number) + QStringLiteral("。")
                                                    : QStringLiteral("ファイルが見つかりません。");
    dialogs_.message(name + QStringLiteral(" を削除できませんでした。") + QChar(13) + reason,
                     Dialogs::Icon::Exclamation, Dialogs::Buttons::Ok);
  }
  fill_list();
  // A file that is gone no longer belongs in the recent list; one that stayed does.
  if (!QFileInfo::exists(path)) recent_remove(state_, name);
}

bool CommandFileChooser::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    if (watched == client_) {
      // Moves that controls pass on to their parent are not over the background.
      if (client_->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) return false;
      balloon_->hide_balloon();
      balloon_->item = -1;
    } else if (watched == files_->viewport() && balloon_->item != kListItem) {
      balloon_->item = kListItem;
      balloon_->set_caption(QStringLiteral(" ファイルを選択 "));
      const QSizeF size = balloon_->label_size_tw();
      const double listLeft = pixels_to_twips(files_->x());
      const double listTop = pixels_to_twips(files_->y());
      balloon_->place_at(listLeft + (pixels_to_twips(files_->width()) - size.width()) / 2,
                         listTop + pixels_to_twips(files_->height()) / 2);
      balloon_->show_balloon();
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vimble
