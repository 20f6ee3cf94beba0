#include "exec/interpreter.h"

#include "core/numbers.h"
#include "exec/text_compare.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <limits>
#include <optional>

// The target program and the input boxes that change values during a run.
namespace vimble {

namespace {

constexpr char16_t kCr = u'\r';
const QString kSlotsDash = QStringLiteral("－－－－－－－－－－－－－－－－－－－－－－－－");

}  // namespace


namespace {

// Length of the first word of a command line, quotes included, as
// QProcess::splitCommand reads it.
qsizetype first_word_length(const QString& line) {
  qsizetype i = 0;
  while (i < line.size() && line[i].isSpace()) ++i;
  bool quoted = false;
  for (; i < line.size(); ++i) {
    if (line[i] == u'"')
      quoted = !quoted;
    else if (!quoted && line[i].isSpace())
      break;
  }
  return i;
}

QString quoted_word(const QString& word) {
  if (!word.contains(u' ') && !word.contains(u'\t') && !word.contains(u'"')) return word;
  QString w = word;
  w.replace(QStringLiteral("\""), QStringLiteral("\"\"\""));
  return u'"' + w + u'"';
}

// A target path whose program part is relative with a folder ("sub/prog",
// "./tools/x arg") is resolved once, against the folder current now: the
// folder the program starts in must not resolve it a second time.
struct TargetPath {
  QString launch;  // what launch_program gets
  QString folder;  // the program's folder, absolute; "" for a bare name
};

TargetPath resolve_target(const QString& path) {
  if (QFileInfo(path).isFile()) {
    if (!path.contains(u'/')) return {path, {}};
    const QFileInfo fi(path);
    return {fi.absoluteFilePath(), fi.absolutePath()};
  }
  const QStringList parts = QProcess::splitCommand(path);
  if (parts.isEmpty() || !parts.front().contains(u'/')) return {path, {}};
  const QString program = parts.front();
  const QFileInfo fi(program);
  const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(program.left(program.lastIndexOf(u'/') + 1)));
  if (fi.isAbsolute()) return {path, folder};
  return {quoted_word(QDir::cleanPath(fi.absoluteFilePath())) + path.mid(first_word_length(path)), folder};
}

}  // namespace

bool Interpreter::launch_target() {
  QString& program = state_.fileHeader.program;
  if (program.isEmpty()) return true;
  const int program_button = panel_.program_button();
  set_enabled(program_button, false);
  // Only a path that opens with a quote loses a closing one: a command line
  // may end with a quoted argument of its own.
  if (program.startsWith(u'"')) {
    program.remove(0, 1);
    if (program.endsWith(u'"')) program.chop(1);
  }
  // The program's folder becomes the current folder (the program starts
  // there, and so does the file choice window). A missing folder is reported
  // by the launch itself.
  const TargetPath target = resolve_target(program);
  if (!target.folder.isEmpty()) QDir::setCurrent(target.folder);
  const LaunchResult r = desktop_.launch_program(target.launch, 1);
  if (r.ok() && r.taskId > 0 && r.taskId <= std::numeric_limits<int32_t>::max()) {
    state_.targetTaskId = int32_t(r.taskId);
    return true;
  }
  const int number = r.ok() ? 5 : r.errorNumber;
  const QString text = r.ok() ? QStringLiteral("Invalid procedure call or argument") : r.errorText;
  const QString message = QStringLiteral("　エラーが発生しました。確認してください｡") + kCr + kSlotsDash + kCr +
                          QStringLiteral("エラー　：　") + QString::number(number) + kCr +
                          QStringLiteral("　　　　　　") + text + kCr + kSlotsDash + kCr;
  dialogs_.message(message, Dialogs::Icon::Critical);
  set_enabled(program_button, true);
  if (number == 52 || number == 53) panel_.open_command_settings();
  state_.targetTaskId = 0;
  return false;
}

void Interpreter::close_target() {
  // Asked through the window manager, as Alt+F4 asks: not every manager binds
  // that key, and typing it needs the focus, which a manager may refuse.
  if (state_.targetTaskId != 0) desktop_.close_task(state_.targetTaskId);
  state_.targetTaskId = 0;
}


void Interpreter::ask_slot_text(int s) {
  if (!valid_slot(s)) return;
  panel_.focus_panel();
  const QString answer = dialogs_.input(
      panel_.button_caption(panel_.program_button()) + QStringLiteral("の設定を行います。"),
      QStringLiteral("テキスト") + QString::number(s + 1) + QStringLiteral(" の設定"),
      state_.commandSlots[size_t(s)].text);
  if (!answer.isEmpty() && valid_slot(s)) state_.commandSlots[size_t(s)].text = answer;
}

void Interpreter::ask_file_name_prefix() {
  panel_.focus_panel();
  state_.runState.fileNamePrefix = dialogs_.input(
      QStringList{QStringLiteral("ファイル名を自動的に設定します。"), QStringLiteral("ファイル名を設定してください。"),
                  QStringLiteral("ファイル名の後に６桁の番号が付きます。")}
          .join(kCr),
      QStringLiteral("自動ﾌｧｲﾙ名設定"), state_.runState.fileNamePrefix);
}

void Interpreter::ask_file_number() {
  panel_.focus_panel();
  const QString answer = dialogs_.input(
      QStringList{QStringLiteral("ファイル名を自動的に設定します。"),
                  QStringLiteral("ファイル名の開始番号を設定してください。"), QStringLiteral("6桁以内の数字です。")}
          .join(kCr),
      QStringLiteral("自動ﾌｧｲﾙ名開始番号の設定"), state_.runState.fileNamePrefix);
  // Anything but a whole number leaves the numbering as it was.
  const auto n = typed_whole_number(answer);
  if (n && *n > std::numeric_limits<int32_t>::min()) state_.runState.fileNumber = *n - 1;
}

bool Interpreter::send_file_name() {
  int32_t& n = state_.runState.fileNumber;
  n = n == std::numeric_limits<int32_t>::max() ? 0 : n + 1;
  const QString number = (QStringLiteral("000000") + QString::number(n)).right(6);
  return perform_key_text(state_.runState.fileNamePrefix + number, 0) != 1;
}

void Interpreter::ask_repeat_count() {
  const int slotTotal = state_.slot_capacity();
  const int last = state_.lastButton;
  const int next = last + 1 < slotTotal ? last + 1 : 1;
  panel_.focus_panel();
  const QString title = QStringLiteral("連続回数設定");
  const QString answer = dialogs_.input(
      QStringList{QStringLiteral("連続回数設定を設定します。"), QStringLiteral("ボタン番号　と　回数　を設定してください。"),
                  QStringLiteral("例 1　ボタン５　を１０回繰り返し"), QStringLiteral("　　5＝10"),
                  QStringLiteral("例 2　") + QString::number(last + 1) + QStringLiteral("の次のボタン") +
                      QString::number(next + 1) + QStringLiteral(" を１０回繰り返し"),
                  QStringLiteral("　　10")}
          .join(kCr),
      title, state_.runState.fileNamePrefix);
  if (answer.isEmpty()) return;

  auto apply = [this](int index, int32_t count) {
    if (!valid_slot(index) || count > std::numeric_limits<int16_t>::max() ||
        count < std::numeric_limits<int16_t>::min())
      return;
    CommandSlot& slot = state_.commandSlots[size_t(index)];
    slot.count = int16_t(count);
    if (count > 0) slot.repeat = 1;
  };

  int eqLength = 0;
  const int eq = text_find(answer, u"=", 0, &eqLength);
  if (eq < 0) {
    const auto count = typed_whole_number(answer);
    if (count && *count > 0) apply(next, *count);
    return;
  }
  const QString typed = answer.left(eq);
  const auto button = typed_whole_number(typed);
  const auto count = typed_whole_number(QStringView(answer).mid(eq + eqLength));
  if (!button) return;
  if (*button > slotTotal) {
    dialogs_.message(QStringList{QStringLiteral("ボタン番号が　") + typed + QStringLiteral("　です。"),
                                 QString::number(slotTotal) + QStringLiteral("　以内で設定してください。"),
                                 QStringLiteral("再設定してください。")}
                         .join(kCr),
                     Dialogs::Icon::Exclamation, Dialogs::Buttons::Ok, title);
    return;
  }
  if (*button < 1 || !count) return;
  apply(*button - 1, *count);
}

}  // namespace vimble
