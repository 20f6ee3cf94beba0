#include "editors/command_set_editor.h"

#include "core/numbers.h"
#include "core/recent.h"
#include "core/unsaved_set.h"
#include "editors/editor_look.h"
#include "editors/program_browse.h"
#include "ui/balloon.h"
#include "ui/twips.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vimble {
namespace {

// "１" to "２０": the number labels use full-width digits.
QString full_width_number(int n) {
  QString s = QString::number(n);
  for (QChar& c : s) c = QChar(c.unicode() - u'0' + 0xFF10);
  return s;
}

const QString kBalloonTexts[] = {
    QStringLiteral(" アプリケーションの設定 "), QStringLiteral(" テキストの設定 "),
    QStringLiteral(" コマンドの初期化 "), QStringLiteral(" テキストの初期化 "),
    QStringLiteral(" アプリケーションを参照設定 "),
};

}  // namespace

QString slot_keys_balloon_text(const QString& storedKeys) {
  QStringList pieces;
  for (const QString& piece : storedKeys.split(u',', Qt::SkipEmptyParts)) {
    const qsizetype close = piece.indexOf(u')');
    const QString number = close < 0 ? piece.mid(1) : piece.mid(1, close - 1);
    const QString rest = close < 0 ? QString() : piece.mid(close + 1);
    const long long n = static_cast<long long>(leading_number(number));
    pieces << QStringLiteral("(%1)%2").arg(n + 1).arg(rest);
  }
  const QString joined = pieces.isEmpty() ? QStringLiteral("未設定") : pieces.join(QStringLiteral(" \r  "));
  return u' ' + joined + u' ';
}

CommandSetEditor::CommandSetEditor(AppState& state, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      dialogs_(dialogs),
      savedRecentIndex_(state.recentIndex),
      savedRecentName_(current_recent_name(state)),
      setAtOpening_(current_set(state)) {
  setObjectName(QStringLiteral("command_set_editor"));
  setWindowTitle(QStringLiteral("ｺﾏﾝﾄﾞの設定"));
  setModal(true);
  browseForProgram = [this] { return choose_program(this); };
  build_controls();
  build_menu_and_toolbar();
  // Load step.
  balloon_->hide_balloon();
  refresh_fields();
}

void CommandSetEditor::build_controls() {
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  client_->setFixedSize(twips_to_pixels(6615), twips_to_pixels(5835));
  client_->setAutoFillBackground(true);
  QPalette pal = client_->palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  client_->setPalette(pal);
  client_->setMouseTracking(true);
  client_->installEventFilter(this);

  const QFont frameFont = gothic_font(9);
  const QFont numberFont = gothic_font(10.5);
  auto frame = [&](const QString& caption, QRect r) {
    auto* f = new QGroupBox(caption, client_);
    f->setFont(frameFont);
    f->setGeometry(r);
    f->setMouseTracking(true);
    f->installEventFilter(this);
    return f;
  };
  auto number = [&](QWidget* parent, int n, QRect r) {
    auto* l = new QLabel(full_width_number(n), parent);
    l->setFont(numberFont);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(r);
    // The labels belong to the frame's background for the balloon.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
  };
  auto button = [&](const QString& caption, QWidget* parent, QRect r) {
    auto* b = new QPushButton(caption, parent);
    b->setFont(frameFont);
    b->setGeometry(r);
    b->setMouseTracking(true);
    b->installEventFilter(this);
    b->setAutoDefault(false);
    return b;
  };
  auto textBox = [&](QWidget* parent, QRect r) {
    auto* t = new QLineEdit(parent);
    t->setGeometry(r);
    t->setMouseTracking(true);
    t->installEventFilter(this);
    return t;
  };

  programFrame_ = frame(QStringLiteral(" ｱﾌﾟﾘｹｰｼｮﾝ の設定 "), twips_rect(120, 480, 6375, 735));
  programFrame_->setObjectName(QStringLiteral("program_frame"));
  program_ = textBox(programFrame_, twips_rect(120, 240, 4692, 372));
  program_->setObjectName(QStringLiteral("program_box"));
  program_->setAccessibleName(QStringLiteral("アプリケーションの設定"));
  browse_ = button(QStringLiteral("参  照"), programFrame_, twips_rect(5040, 240, 975, 375));
  browse_->setObjectName(QStringLiteral("browse_button"));

  slotFrame_ = frame(QStringLiteral(" ｺﾏﾝﾄﾞﾎﾞﾀﾝ の設定  "), twips_rect(120, 1320, 3135, 4395));
  slotFrame_->setObjectName(QStringLiteral("slot_frame"));
  for (int k = 0; k < 10; ++k) {
    slots_[size_t(k)] = button(QString(), slotFrame_, twips_rect(600, 240 + 360 * k, 972, 360));
    slots_[size_t(10 + k)] = button(QString(), slotFrame_, twips_rect(2040, 240 + 360 * k, 972, 360));
    number(slotFrame_, k + 1, twips_rect(120, 360 + 360 * k, 372, 252));
    number(slotFrame_, k + 11, twips_rect(1560, 360 + 360 * k, 372, 252));
  }
  for (int i = 0; i < kSlotButtons; ++i) {
    QPushButton* b = slots_[size_t(i)];
    b->setObjectName(QStringLiteral("slot_button_%1").arg(i + 1));
    b->setAccessibleDescription(QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ%1").arg(i + 1));
    connect(b, &QPushButton::clicked, this, [this, i] { slot_clicked(i); });
  }
  resetCommands_ = button(QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ初期化"), slotFrame_, twips_rect(120, 3960, 2892, 300));
  resetCommands_->setObjectName(QStringLiteral("reset_commands_button"));

  textFrame_ = frame(QStringLiteral(" ﾃｷｽﾄ の設定 "), twips_rect(3360, 1320, 3135, 4395));
  textFrame_->setObjectName(QStringLiteral("text_frame"));
  for (int k = 0; k < kTextBoxes; ++k) {
    QLineEdit* t = textBox(textFrame_, twips_rect(720, 240 + 360 * k, 2136, 372));
    t->setObjectName(QStringLiteral("text_box_%1").arg(k + 1));
    t->setAccessibleName(QStringLiteral("テキストの設定%1").arg(k + 1));
    texts_[size_t(k)] = t;
    textLabels_[size_t(k)] = number(textFrame_, k + 1, twips_rect(240, 360 + 360 * k, 372, 252));
    connect(t, &QLineEdit::textChanged, this, [this, k](const QString& text) {
      if (!filling_ && has_slot(k)) state_.commandSlots[size_t(k)].text = text;
    });
  }
  resetTexts_ = button(QStringLiteral("テキスト初期化"), textFrame_, twips_rect(120, 3960, 2892, 300));
  resetTexts_->setObjectName(QStringLiteral("reset_texts_button"));

  connect(program_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!filling_) state_.fileHeader.program = text;
  });
  connect(resetCommands_, &QPushButton::clicked, this, &CommandSetEditor::reset_commands);
  connect(resetTexts_, &QPushButton::clicked, this, &CommandSetEditor::reset_texts);
  connect(browse_, &QPushButton::clicked, this, &CommandSetEditor::browse);

  balloon_ = new Balloon(client_, 2000);
  balloon_->setObjectName(QStringLiteral("balloon"));
  connect(balloon_, &Balloon::pointer_moved, this, &CommandSetEditor::hide_balloon_reset);
}

bool CommandSetEditor::has_slot(int i) const { return i >= 0 && size_t(i) < state_.commandSlots.size(); }

void CommandSetEditor::refresh_fields() {
  filling_ = true;
  program_->setText(state_.fileHeader.program);
  for (int k = 0; k < kTextBoxes; ++k) {
    // A set of fewer slots has no text for the missing ones; those boxes stay off.
    texts_[size_t(k)]->setText(has_slot(k) ? state_.commandSlots[size_t(k)].text : QString());
    texts_[size_t(k)]->setEnabled(has_slot(k));
  }
  filling_ = false;
}

void CommandSetEditor::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!shownOnce_) {
    shownOnce_ = true;
    activation_step();
  }
}

void CommandSetEditor::activation_step() {
  balloon_->item = -1;
  for (int i = 0; i < kSlotButtons; ++i) {
    slots_[size_t(i)]->setText(has_slot(i) ? state_.commandSlots[size_t(i)].name : QString());
    slots_[size_t(i)]->setEnabled(has_slot(i));
  }

  QString t = windowTitle() + QStringLiteral("  ");
  const qsizetype bracket = t.indexOf(u'[');
  if (bracket >= 0) t.truncate(bracket);
  const int16_t r = state_.recentIndex;
  if (r >= 0 && size_t(r) < state_.settings.recentFiles.size())
    setWindowTitle(t + QStringLiteral("[ ") + state_.settings.recentFiles[size_t(r)] + QStringLiteral(" ] "));
  else
    setWindowTitle(t + QStringLiteral("[  ] "));

  // A capture recorded for text box n: "n:" followed by the recorded actions.
  const QString& capture = state_.captureText;
  const qsizetype p = capture.indexOf(u':');
  if (p < 0 || p == capture.size() - 1) return;
  const double n = leading_number(capture.left(p));
  const QString text = QStringLiteral("Mouse") + capture.mid(p + 1);
  state_.captureText.clear();
  if (n >= 0 && n < kTextBoxes && has_slot(int(n))) texts_[size_t(n)]->setText(text);
}

QPoint CommandSetEditor::capture_window_pos(int textIndex) const {
  const QLabel* label = textLabels_[size_t(std::clamp(textIndex, 0, kTextBoxes - 1))];
  const QPoint outer = frameGeometry().topLeft();
  return {outer.x() + textFrame_->x() + label->x(),
          outer.y() + textFrame_->y() + label->y() + twips_to_pixels(600)};
}

void CommandSetEditor::run_child(const std::function<void()>& open) {
  if (!open) return;
  balloon_->hide_balloon();
  open();
  activateWindow();
  activation_step();
}

void CommandSetEditor::slot_clicked(int i) {
  if (!has_slot(i)) return;
  state_.currentSlot = int16_t(i);
  run_child(openKeyEditor);
}

void CommandSetEditor::reset_commands() {
  for (int i = 0; i < kSlotButtons && has_slot(i); ++i) {
    CommandSlot& s = state_.commandSlots[size_t(i)];
    s.keys.clear();
    s.name.clear();
    s.count = 0;
    s.repeat = 1;
    slots_[size_t(i)]->setText(QString());
  }
}

void CommandSetEditor::reset_texts() {
  for (int k = 0; k < kTextBoxes && has_slot(k); ++k) {
    state_.commandSlots[size_t(k)].text.clear();
    texts_[size_t(k)]->clear();
  }
}

void CommandSetEditor::browse() {
  if (!browseForProgram) return;
  const QString path = browseForProgram();
  if (!path.isEmpty()) program_->setText(path);
}

void CommandSetEditor::hide_balloon_reset() {
  balloon_->hide_balloon();
  balloon_->item = -1;
}

void CommandSetEditor::slot_hover(int i) {
  if (balloon_->item == i) return;
  balloon_->item = int16_t(i);
  balloon_->hide_balloon();
  const QString keys = has_slot(i) ? state_.commandSlots[size_t(i)].keys : QString();
  balloon_->set_caption(slot_keys_balloon_text(keys));
  const QSizeF size = balloon_->label_size_tw();
  const QRect b = slots_[size_t(i)]->geometry();
  const double frameLeft = pixels_to_twips(slotFrame_->x());
  const double frameTop = pixels_to_twips(slotFrame_->y());
  const double top = frameTop + pixels_to_twips(b.y()) + pixels_to_twips(b.height()) + 30;
  const double left = frameLeft + pixels_to_twips(b.x()) + (pixels_to_twips(b.width()) - size.width()) / 2;
  balloon_->place_at(left, top);
  // A long key list must not be cut: kept on the part of the window that is
  // on the screen.
  QRect visible = client_->rect();
  if (const QScreen* s = screen()) {
    const QRect avail = s->availableGeometry();
    visible &= QRect(client_->mapFromGlobal(avail.topLeft()), avail.size());
  }
  const QRect button = b.translated(slotFrame_->pos());
  balloon_->setGeometry(keep_balloon_visible(balloon_->geometry(), button, twips_to_pixels(30), visible));
  balloon_->show_balloon();
}

void CommandSetEditor::control_hover(int id, int textIndex, QWidget* frame, QWidget* control, int pointerY) {
  if (balloon_->item == id) return;
  balloon_->item = int16_t(id);
  const double x = pixels_to_twips(frame->x()) + pixels_to_twips(control->x()) + pixels_to_twips(control->width()) / 2;
  const double y = pixels_to_twips(frame->y()) + pixels_to_twips(control->y()) + pixels_to_twips(pointerY);
  balloon_->set_caption(kBalloonTexts[textIndex]);
  balloon_->place_near(x, y);
}

bool CommandSetEditor::eventFilter(QObject* o, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(o);
  if (e->type() == QEvent::MouseMove && w) {
    const int y = static_cast<QMouseEvent*>(e)->position().toPoint().y();
    for (int i = 0; i < kSlotButtons; ++i)
      if (o == slots_[size_t(i)]) {
        slot_hover(i);
        // A button ignores moves; they must not reach the frame behind it.
        return true;
      }
    for (int k = 0; k < kTextBoxes; ++k)
      if (o == texts_[size_t(k)]) {
        control_hover(k, 1, textFrame_, w, y);
        return false;
      }
    if (o == program_) control_hover(kProgramItem, 0, programFrame_, w, y);
    else if (o == browse_ || o == resetCommands_ || o == resetTexts_) {
      if (o == browse_) control_hover(kBrowseItem, 4, programFrame_, w, y);
      else if (o == resetCommands_) control_hover(0, 2, slotFrame_, w, y);
      else control_hover(1, 3, textFrame_, w, y);
      return true;
    } else if (o == client_ || o == programFrame_ || o == slotFrame_ || o == textFrame_) hide_balloon_reset();
    return false;
  }
  if (e->type() == QEvent::FocusIn && (o == program_ || std::find(texts_.begin(), texts_.end(), o) != texts_.end())) {
    // After the click that gave the focus has placed the cursor.
    auto* box = static_cast<QLineEdit*>(o);
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return false;
  }
  if (e->type() == QEvent::MouseButtonDblClick) {
    for (int k = 0; k < kTextBoxes; ++k)
      if (o == texts_[size_t(k)] && has_slot(k)) {
        state_.captureText = QString::number(k) + u':';
        if (onCaptureRequested) {
          run_child([this, k] { onCaptureRequested(k); });
        }
        return false;
      }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace vimble
