#include "editors/key_sequence_editor.h"

#include "editors/editor_look.h"
#include "editors/hotkey_field.h"
#include "ui/balloon.h"
#include "ui/image_list.h"
#include "ui/twips.h"
#include "ui/window_frame.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vimble {
namespace {

constexpr int kTextItem = 99;

const char* const kBalloonTexts[] = {
    " キーリスト ",     " 処理キー ",       " キーを追加 ",       " キーを削除 ",       " 順序を１つ上に ",
    " 順序を１つ下に ", " キーをクリアー ", " 設定を放棄 ",       " 設定を登録 ",       " 名称を入力 ",
    " 繰り返しをする ", " 繰り返しをしない ", " くり返し回数 ",
};

double tw(int pixels) { return pixels_to_twips(pixels); }

}  // namespace

KeySequenceEditor::KeySequenceEditor(AppState& state, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      dialogs_(dialogs) {
  setObjectName(QStringLiteral("key_sequence_editor"));
  setWindowTitle(QStringLiteral("キーの設定"));
  setModal(true);

  auto* menuBar = new QMenuBar(this);
  QMenu* fileMenu = menuBar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  discardAction_ = fileMenu->addAction(QStringLiteral("キャンセル"));
  storeAction_ = fileMenu->addAction(QStringLiteral("閉じる(&X)"));
  QMenu* editMenu = menuBar->addMenu(QStringLiteral("編集（&E)"));
  copyAction_ = editMenu->addAction(QStringLiteral("コピー(&C)"));
  copyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  pasteAction_ = editMenu->addAction(QStringLiteral("張り付け(&P)"));
  pasteAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  for (QAction* a : {copyAction_, pasteAction_}) a->setShortcutContext(Qt::WindowShortcut);

  client_ = new QWidget(this);
  client_->setFixedSize(twips_to_pixels(6615), twips_to_pixels(5670));
  client_->setMouseTracking(true);
  client_->installEventFilter(this);
  toolbar_ = frame_window(this, menuBar, client_);
  const QList<QPair<QString, QString>> tools = {{QString(), QString()},
                                                {QStringLiteral("redo"), QStringLiteral("キャンセル")},
                                                {QString(), QString()},
                                                {QStringLiteral("copy"), QStringLiteral("コピー")},
                                                {QStringLiteral("past"), QStringLiteral("貼り付け")},
                                                {QString(), QString()},
                                                {QStringLiteral("close"), QStringLiteral("閉じる")}};
  for (const auto& [key, tip] : tools) {
    if (key.isEmpty()) {
      toolbar_->addSeparator();
      continue;
    }
    QAction* a = toolbar_->addAction(image_list_icon(key), tip);
    a->setObjectName(key);
    a->setToolTip(tip);
  }

  const QFont small = gothic_font(9);
  auto* nameLabel = new QLabel(QStringLiteral("名  称"), client_);
  nameLabel->setGeometry(twips_rect(120, 720, 480, 180));
  name_ = new QLineEdit(client_);
  name_->setGeometry(twips_rect(720, 600, 2175, 375));
  name_->setFont(gothic_font(12));
  name_->setAccessibleName(QStringLiteral("名称"));
  // The hotkey sits in the free row above the name.
  auto* hotkeyLabel = new QLabel(QStringLiteral("ホットキー"), client_);
  hotkeyLabel->setGeometry(twips_rect(120, 180, 480, 180));
  hotkeyLabel->resize(std::max(hotkeyLabel->width(), hotkeyLabel->sizeHint().width()), hotkeyLabel->sizeHint().height());
  hotkey_ = new HotkeyField(client_);
  const int hotkeyLeft = std::max(name_->x(), hotkeyLabel->geometry().right() + 1 + twips_to_pixels(60));
  hotkey_->setGeometry(hotkeyLeft, twips_to_pixels(120), name_->geometry().right() + 1 - hotkeyLeft,
                       twips_to_pixels(330));
  hotkeyLabel->move(hotkeyLabel->x(), hotkey_->y() + (hotkey_->height() - hotkeyLabel->height()) / 2);
  hotkey_->accept = [this](const QString& combination) {
    QString message;
    if (!hotkeyCheck || hotkeyCheck(state_.currentSlot, combination, &message)) return true;
    dialogs_.message(message, Dialogs::Icon::Exclamation);
    return false;
  };

  frame_ = new QGroupBox(QStringLiteral("繰り返し"), client_);
  frame_->setGeometry(twips_rect(3720, 480, 2775, 615));
  frame_->setFont(small);
  on_ = new QRadioButton(QStringLiteral("On"), frame_);
  on_->setGeometry(twips_rect(240, 300, 495, 135));
  off_ = new QRadioButton(QStringLiteral("Off"), frame_);
  off_->setGeometry(twips_rect(720, 300, 615, 135));
  // The designed heights are too small for the text on this desktop.
  for (QRadioButton* r : {on_, off_}) r->resize(r->width(), std::max(r->height(), r->sizeHint().height()));
  auto* countLabel = new QLabel(QStringLiteral("回数"), frame_);
  countLabel->setGeometry(twips_rect(1440, 300, 360, 180));
  count_ = new QLineEdit(frame_);
  count_->setGeometry(twips_rect(2040, 240, 615, 270));
  count_->setAccessibleName(QStringLiteral("回数"));
  // The designed widths are narrower than the captions in this desktop's font:
  // each control gets its text's width and pushes the next one to the right.
  int right = 0;
  for (QWidget* w : {static_cast<QWidget*>(on_), static_cast<QWidget*>(off_), static_cast<QWidget*>(countLabel)}) {
    w->setGeometry(std::max(w->x(), right), w->y(), std::max(w->width(), w->sizeHint().width()), w->height());
    right = w->geometry().right() + 1 + twips_to_pixels(60);
  }
  const int countRight = std::min(count_->geometry().right(), frame_->width() - twips_to_pixels(60));
  count_->setGeometry(std::max(count_->x(), right), count_->y(), countRight + 1 - std::max(count_->x(), right),
                      count_->height());

  const QFont listFont = gothic_font(11.25);
  keys_ = new QListWidget(client_);
  keys_->setGeometry(twips_rect(120, 1200, 2775, 4335));
  keys_->setAccessibleName(QStringLiteral("キーリスト"));
  sequence_ = new QListWidget(client_);
  sequence_->setGeometry(twips_rect(3720, 1200, 2775, 4335));
  sequence_->setAccessibleName(QStringLiteral("処理キー"));
  for (QListWidget* l : {keys_, sequence_}) l->setFont(listFont);

  const QString captions[5] = {QStringLiteral("追加"), QStringLiteral("削除"), QStringLiteral("上へ"),
                               QStringLiteral("下へ"), QStringLiteral("取消")};
  const int tops[5] = {1620, 2340, 3060, 3780, 4500};
  for (int i = 0; i < 5; ++i) {
    buttons_[i] = new QPushButton(captions[i], client_);
    buttons_[i]->setGeometry(twips_rect(3000, tops[i], 600, 600));
    buttons_[i]->setFont(small);
    buttons_[i]->setAutoDefault(false);
  }
  const ButtonPicture pictures[4] = {ButtonPicture::ArrowRight, ButtonPicture::Cross, ButtonPicture::ArrowUp,
                                     ButtonPicture::ArrowDown};
  for (int i = 0; i < 4; ++i) {
    buttons_[i]->setIcon(button_picture(pictures[i]));
    buttons_[i]->setIconSize(QSize(16, 16));
  }

  balloon_ = new Balloon(client_, 1000);
  connect(balloon_, &Balloon::pointer_moved, this, [this](bool) {
    balloon_->hide_balloon();
    balloon_->item = -1;
  });

  for (QWidget* w : {static_cast<QWidget*>(keys_->viewport()), static_cast<QWidget*>(sequence_->viewport()),
                     static_cast<QWidget*>(name_), static_cast<QWidget*>(count_), static_cast<QWidget*>(on_),
                     static_cast<QWidget*>(off_)}) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
  for (QPushButton* b : buttons_) {
    b->setMouseTracking(true);
    b->installEventFilter(this);
  }

  connect(buttons_[0], &QPushButton::clicked, this, &KeySequenceEditor::add_key);
  connect(buttons_[1], &QPushButton::clicked, this, &KeySequenceEditor::delete_key);
  connect(buttons_[2], &QPushButton::clicked, this, &KeySequenceEditor::move_up);
  connect(buttons_[3], &QPushButton::clicked, this, &KeySequenceEditor::move_down);
  connect(buttons_[4], &QPushButton::clicked, this, &KeySequenceEditor::clear_all);
  connect(keys_, &QListWidget::itemDoubleClicked, this, &KeySequenceEditor::add_key);
  connect(sequence_, &QListWidget::currentRowChanged, this, [this](int row) { seq_.selected = row; });
  connect(storeAction_, &QAction::triggered, this, &KeySequenceEditor::store);
  connect(discardAction_, &QAction::triggered, this, &KeySequenceEditor::discard);
  connect(copyAction_, &QAction::triggered, this, &KeySequenceEditor::copy_settings);
  connect(pasteAction_, &QAction::triggered, this, &KeySequenceEditor::paste_settings);
  connect(toolbar_, &QToolBar::actionTriggered, this, [this](QAction* a) {
    const QString key = a->objectName();
    if (key == QLatin1String("redo")) discard();
    else if (key == QLatin1String("copy")) copy_settings();
    else if (key == QLatin1String("past")) paste_settings();
    else if (key == QLatin1String("close")) store();
  });

  load();
}

QAction* KeySequenceEditor::toolbar_button(const QString& key) const {
  return toolbar_action(toolbar_, key);
}

CommandSlot* KeySequenceEditor::slot() {
  // A set with fewer slots than the editor was asked for is never touched.
  const int i = state_.currentSlot;
  if (i < 0 || size_t(i) >= state_.commandSlots.size()) return nullptr;
  return &state_.commandSlots[size_t(i)];
}

void KeySequenceEditor::load() {
  balloon_->item = -1;
  for (const KeyListLine& line : key_list_lines(state_.keyTable, state_.fileHeader.program)) {
    auto* item = new QListWidgetItem(line.text, keys_);
    item->setData(Qt::UserRole, line.index);
  }
  if (keys_->count() > 0) keys_->setCurrentRow(0);

  const CommandSlot empty;
  const CommandSlot* s = slot();
  if (!s) s = &empty;
  name_->setText(s->name);
  hotkey_->set_combination(slot_hotkey(state_, state_.currentSlot));
  (s->repeat == 1 ? on_ : off_)->setChecked(true);
  count_->setText(count_text(s->count));
  seq_.entries = display_entries(s->keys);
  seq_.selected = int(seq_.entries.size()) - 1;
  show_sequence();
  update_paste();
}

void KeySequenceEditor::show_sequence() {
  const QSignalBlocker block(sequence_);
  sequence_->clear();
  sequence_->addItems(seq_.entries);
  if (seq_.selected >= 0) sequence_->setCurrentRow(seq_.selected);
  else sequence_->setCurrentRow(-1);
}

void KeySequenceEditor::update_paste() {
  const bool filled = state_.slotClipboard.filled();
  pasteAction_->setEnabled(filled);
  if (QAction* past = toolbar_button(QStringLiteral("past"))) past->setVisible(filled);
}

void KeySequenceEditor::add_key() {
  const QListWidgetItem* picked = keys_->currentItem();
  if (!picked || !picked->isSelected()) return;
  seq_.add(picked->text());
  show_sequence();
}

void KeySequenceEditor::delete_key() {
  seq_.remove_selected();
  show_sequence();
}

void KeySequenceEditor::move_up() {
  seq_.move_up();
  show_sequence();
}

void KeySequenceEditor::move_down() {
  seq_.move_down();
  show_sequence();
}

void KeySequenceEditor::clear_all() {
  seq_.clear();
  show_sequence();
  name_->clear();
  count_->setText(QStringLiteral("0"));
  off_->setChecked(true);
}

void KeySequenceEditor::store() {
  if (CommandSlot* s = slot()) {
    s->name = name_->text();
    s->repeat = on_->isChecked() ? 1 : 0;
    s->count = count_value(count_->text());
    s->keys = stored_keys(seq_.entries);
    set_slot_hotkey(state_, state_.currentSlot, hotkey_->combination());
  }
  accept();
}

void KeySequenceEditor::discard() { reject(); }

void KeySequenceEditor::copy_settings() {
  if (name_->text().isEmpty() || count_->text().isEmpty() || seq_.entries.isEmpty()) return;
  SlotClipboard& c = state_.slotClipboard;
  c.name = name_->text();
  c.repeat = on_->isChecked() ? 1 : 0;
  c.count = count_->text();
  c.entries = seq_.entries;
  update_paste();
}

void KeySequenceEditor::paste_settings() {
  if (!pasteAction_->isEnabled()) return;
  const SlotClipboard& c = state_.slotClipboard;
  name_->setText(c.name);
  (c.repeat == 1 ? on_ : off_)->setChecked(true);
  count_->setText(c.count);
  seq_.entries = c.entries;
  seq_.selected = -1;
  show_sequence();
}

void KeySequenceEditor::hover(int16_t id, int textIndex, double anchorXTw, double anchorYTw) {
  if (balloon_->item == id) return;
  balloon_->item = id;
  balloon_->set_caption(QString::fromUtf8(kBalloonTexts[textIndex]));
  balloon_->place_near(anchorXTw, anchorYTw);
}

bool KeySequenceEditor::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::ShortcutOverride && (watched == name_ || watched == count_)) {
    // Copy and paste belong to the menu, also inside the text boxes.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste)) {
      event->ignore();
      return true;
    }
  }
  if (type == QEvent::FocusIn && (watched == name_ || watched == count_)) {
    auto* box = static_cast<QLineEdit*>(watched);
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, box, &QLineEdit::selectAll);
  }
  if (type != QEvent::MouseMove) return QDialog::eventFilter(watched, event);
  const double pointerY = tw(static_cast<QMouseEvent*>(event)->position().toPoint().y());
  auto centreX = [](const QWidget* w) { return tw(w->x()) + tw(w->width()) / 2; };
  if (watched == client_) {
    // Moves that controls pass on to their parent are not over the background.
    if (client_->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) return false;
    balloon_->hide_balloon();
    balloon_->item = -1;
  } else if (watched == keys_->viewport() || watched == sequence_->viewport()) {
    const int i = watched == keys_->viewport() ? 0 : 1;
    const QWidget* list = i == 0 ? keys_ : sequence_;
    hover(int16_t(i), i, centreX(list), tw(list->y()) + pointerY);
  } else if (watched == name_) {
    hover(kTextItem, 9, centreX(name_), tw(name_->y()) + pointerY);
  } else if (watched == count_) {
    hover(kTextItem, 12, tw(frame_->x()) + centreX(count_), tw(frame_->y()) + tw(count_->y()) + pointerY);
  } else if (watched == on_ || watched == off_) {
    const QWidget* w = static_cast<QWidget*>(watched);
    const int i = watched == on_ ? 0 : 1;
    hover(int16_t(i), 10 + i, tw(frame_->x()) + centreX(w), tw(frame_->y()) + tw(w->y()) + pointerY);
  } else {
    for (int i = 0; i < 5; ++i) {
      if (watched != buttons_[i]) continue;
      hover(int16_t(i), 2 + i, centreX(buttons_[i]), tw(buttons_[i]->y()) + pointerY);
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vimble
