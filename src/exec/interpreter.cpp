#include "exec/interpreter.h"

#include "core/numbers.h"
#include "exec/text_compare.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QtDebug>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace vimble {

enum class Interpreter::Word {
  None,
  Stop,
  Profile,
  Kanma,
  TextSet,
  Text,
  RenzokuS,
  RenzokuE,
  Project,
  FileSelect,
  FileSelectNext,
  FileSelectPrev,
  FileNameS,
  FileNumS,
  FileName,
  RenzokuKaisu,
};

namespace {

constexpr char16_t kCr = u'\r';
const QString kSlotsDash = QStringLiteral("－－－－－－－－－－－－－－－－－－－－－－－－");

// A whole number typed into an input box: digits only (full-width too), 0..INT32_MAX.
std::optional<int32_t> whole_number(QStringView text) {
  const QString t = fold_text(text).trimmed();
  static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]{1,10}$"));
  if (!digits.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok);
  if (!ok || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return int32_t(v);
}

}  // namespace

Interpreter::Interpreter(AppState& state, Desktop& desktop, Dialogs& dialogs, PanelPort& panel,
                         RunTimers& timers, FileChoicePort& files)
    : state_(state), desktop_(desktop), dialogs_(dialogs), panel_(panel), timers_(timers), files_(files) {
  tick_ = QObject::connect(&timers_, &RunTimers::timer1Tick, [this] { timer1_tick(); });
}

Interpreter::~Interpreter() { QObject::disconnect(tick_); }

void Interpreter::fill_special_keys(AppState& state) {
  state.specialKeys = {};
  state.specialKeys[1] = QStringLiteral("{TAB}");
  state.specialKeys[2] = QStringLiteral("{BACKSPACE}");
  state.specialKeys[3] = QStringLiteral("{BS}");
  state.specialKeys[4] = QStringLiteral("{BKSP}");
  state.specialKeys[5] = QStringLiteral("{ENTER}");
  state.specialKeys[6] = QStringLiteral("{WINDOWS}");
}

bool Interpreter::takes_argument(Word w) {
  switch (w) {
    case Word::Profile:
    case Word::Kanma:
    case Word::TextSet:
    case Word::Text:
    case Word::RenzokuS:
    case Word::RenzokuE:
    case Word::Project:
    case Word::FileSelect:
    case Word::FileSelectNext:
    case Word::FileSelectPrev:
      return true;
    default:
      return false;
  }
}

Interpreter::Word Interpreter::code_word(const QString& code) {
  static const std::pair<const char16_t*, Word> words[] = {
      {u"sToP", Word::Stop},
      {u"pRoFiLe", Word::Profile},
      {u"kAnMa", Word::Kanma},
      {u"tExTSET", Word::TextSet},
      {u"tExT", Word::Text},
      {u"rEnZoKuS", Word::RenzokuS},
      {u"rEnZoKuE", Word::RenzokuE},
      {u"pRoJeCt", Word::Project},
      {u"fIleSeLeCt", Word::FileSelect},
      {u"fIleSeLeCtNeXt", Word::FileSelectNext},
      {u"fIleSeLeCtPrEv", Word::FileSelectPrev},
      {u"FiLeNaMeS", Word::FileNameS},
      {u"FiLeNuMS", Word::FileNumS},
      {u"FiLeNaMe", Word::FileName},
      {u"ReNzOkUkAiSu", Word::RenzokuKaisu},
  };
  static const std::vector<std::pair<QString, Word>> folded = [] {
    std::vector<std::pair<QString, Word>> out;
    for (const auto& [text, word] : words) out.emplace_back(fold_text(QStringView(text)), word);
    return out;
  }();
  // Code words are short; a long text is a key text without folding it.
  if (code.size() > 40) return Word::None;
  const QString key = fold_text(code);
  for (const auto& [text, word] : folded)
    if (key == text) return word;
  return Word::None;
}

bool Interpreter::valid_slot(int s) const { return s >= 0 && s < int(state_.commandSlots.size()); }

void Interpreter::set_enabled(int n, bool on) {
  if (n >= 0 && n < panel_.buttonCount()) panel_.setButtonEnabled(n, on);
}

// ---------------------------------------------------------------- click

void Interpreter::click(int i) {
  if (i < 0 || i >= panel_.buttonCount()) return;
  if (aborting_) {
    if (clickDepth_ > 0) return;  // a runaway nesting is being unwound
    aborting_ = false;
  }

  if (state_.targetTaskId != 0) {
    state_.targetActivated = 1;
    if (!desktop_.activate_task(state_.targetTaskId)) {
      state_.targetActivated = 0;
      state_.targetTaskId = 0;
    }
  }

  const int32_t k = read_int32(panel_.buttonTag(i));
  const bool startsProgram = k >= 0 && k < state_.keyCount() &&
                             text_equal(state_.keyTable[size_t(k)].codes[0], u"pRoJeCt");
  const int programButton = panel_.programButton();
  const int stopButton = panel_.stopButton();
  if (state_.targetTaskId == 0 && !startsProgram) {
    dialogs_.message(QStringLiteral("プログラムが起動されていません"), Dialogs::Icon::Exclamation);
    set_enabled(programButton, true);
    return;
  }

  if (state_.lastButton != programButton) set_enabled(state_.lastButton, true);
  state_.lastButton = int16_t(i);
  set_enabled(i, false);
  set_enabled(stopButton, true);
  state_.stopRequested = 0;

  ++clickDepth_;
  run_key(k);
  --clickDepth_;

  if (i != programButton) set_enabled(i, true);
  set_enabled(stopButton, false);
  // No key or button the run pressed may stay down.
  desktop_.release_all();
  if (clickDepth_ == 0) aborting_ = false;
}

// ---------------------------------------------------------------- run_key

int16_t Interpreter::run_key(int k) {
  int16_t result = 0;
  if (state_.stopRequested == 1) return 0;
  if (k >= 0 && k < state_.keyCount()) {
    // A copy: a nested run may reload the key table.
    const KeyEntry entry = state_.keyTable[size_t(k)];
    int p = 0;
    while (p <= 5) {
      if (state_.stopRequested == 1) break;
      const QString& code = entry.codes[size_t(p)];
      if (code.isEmpty()) {
        ++p;
        continue;
      }
      const Word w = code_word(code);
      const bool hasArg = takes_argument(w);
      // In the last position a word with an argument gets an empty one.
      const QString arg = hasArg && p < 5 ? entry.codes[size_t(p + 1)] : QString();
      p += hasArg ? 2 : 1;

      switch (w) {
        case Word::Stop:
          stop();
          break;
        case Word::Profile:
          if (!run_slot(read_int16(arg), result)) return 0;
          break;
        case Word::Kanma:
          if (Send_key(QStringLiteral(","), 0) == 1) return 0;
          break;
        case Word::TextSet:
          text_set(read_int16(arg));
          break;
        case Word::Text:
          if (!run_text(read_int16(arg))) return 0;
          break;
        case Word::RenzokuS:
          state_.runState.continuous = 1;
          break;
        case Word::RenzokuE: {
          const QString b = state_.runState.continuousKeys;
          const QString keys = b.size() < 3 ? b : b.left(1) + u'(' + b.mid(1) + u')';
          if (!keys.isEmpty() && Send_key(keys, 0) == 1) return 0;
          state_.runState.continuousKeys.clear();
          state_.runState.continuous = 0;
          break;
        }
        case Word::Project:
          if (!launch_target()) return 0;
          break;
        case Word::FileSelect: {
          state_.fileReset = 1;
          QString name;
          choose_file(state_, files_, 0, result, name);
          break;
        }
        case Word::FileSelectNext:
        case Word::FileSelectPrev: {
          QString name;
          choose_file(state_, files_, w == Word::FileSelectNext ? 1 : 2, result, name);
          // A path is typed as itself: never a timed wait, a mouse text or key syntax.
          if (!name.isEmpty() && send_key_text(escape_key_string(chosen_path(state_, name))) == 1) return 0;
          break;
        }
        case Word::FileNameS:
          file_name_prefix();
          break;
        case Word::FileNumS:
          file_number_start();
          break;
        case Word::FileName:
          if (!file_name()) return 0;
          break;
        case Word::RenzokuKaisu:
          repeat_count_set();
          break;
        case Word::None:
          if (state_.runState.continuous == 1) {
            state_.runState.continuousKeys += code;
          } else if (Send_key(code, 0) == 1) {
            return 0;
          }
          break;
      }
    }
  }
  desktop_.do_events();
  return result;
}

// ---------------------------------------------------------------- slots

bool Interpreter::run_slot(int s, int16_t& result) {
  if (!valid_slot(s)) return true;
  if (slotDepth_ >= kMaxDepth) {
    abort_nesting(QStringLiteral("slot %1 \"%2\"").arg(s + 1).arg(state_.commandSlots[size_t(s)].name));
    return true;
  }
  ++slotDepth_;
  state_.currentSlot = int16_t(s);
  state_.targetActivated = 0;
  // A copy: steps may edit the slot (repeat count, text) while it runs.
  const CommandSlot slot = state_.commandSlots[size_t(s)];
  const QString& keys = slot.keys;
  int passes = slot.repeat == 1 ? slot.count : 0;
  do {
    qsizetype begin = 0;
    while (state_.stopRequested == 0) {
      const qsizetype close = keys.indexOf(u')', begin);
      if (close < 0) break;
      const qsizetype open = keys.indexOf(u'(', begin);
      if (open >= 0 && open < close) {
        const int16_t r = run_key(read_int32(QStringView(keys).mid(open + 1, close - open - 1)));
        result = r;
        if (slot.repeat == 1 && r == 1) passes = 2;
        if (r == -1) passes = 0;
      }
      const qsizetype comma = keys.indexOf(u',', close);
      if (comma < 0) break;
      begin = comma + 1;
    }
    --passes;
  } while (passes > 0 && state_.stopRequested == 0);
  --slotDepth_;
  return true;
}

bool Interpreter::run_text(int s) {
  if (!valid_slot(s)) return true;
  const QString t = state_.commandSlots[size_t(s)].text;
  int colonLength = 0;
  const int colon = text_find(t, u":", 0, &colonLength);
  if (colon < 0 || !text_equal(QStringView(t).left(colon), u"ｺﾏﾝﾄﾞ")) return Send_key(t, 0) != 1;

  if (textClickDepth_ >= kMaxDepth) {
    abort_nesting(QStringLiteral("slot %1 \"%2\" (command text)").arg(s + 1).arg(state_.commandSlots[size_t(s)].name));
    return true;
  }
  ++textClickDepth_;
  // Full-width digits and commas read like their ASCII forms.
  const QString list = fold_text(QStringView(t).mid(colon + colonLength));
  qsizetype pos = 0;
  while (!aborting_) {
    const qsizetype comma = list.indexOf(u',', pos + 1);
    const QStringView item = comma < 0 ? QStringView(list).mid(pos) : QStringView(list).mid(pos, comma - pos);
    click_number(read_int32(item));
    if (comma < 0) break;
    pos = comma + 1;
  }
  --textClickDepth_;
  return true;
}

void Interpreter::click_number(int32_t v) {
  if (v >= 1 && v <= 10)
    click(v - 1);
  else if (v >= 11 && v <= 20)
    click(v);
}

void Interpreter::stop() {
  state_.stopRequested = 1;
  timers_.setInterval(RunTimers::Timer1, 1);
  timers_.stop(RunTimers::Timer1);
  // The timed wait in progress ends with its counter.
  state_.timerMinutes = 0;
}

void Interpreter::stop_runs() { stop(); }

void Interpreter::abort_nesting(const QString& what) {
  qWarning().noquote() << QStringLiteral("Run stopped: %1 nests more than %2 runs deep").arg(what).arg(kMaxDepth);
  aborting_ = true;
  stop();
}

// ---------------------------------------------------------------- keys and waits

int16_t Interpreter::Send_key(const QString& key, int16_t /*wait*/) {
  if (key.size() >= 6 && text_equal(QStringView(key).mid(1, 5), u"TIMER")) {
    int32_t n = 1;
    const qsizetype close = key.indexOf(u'}', 6);
    if (close >= 6) n = read_int32(QStringView(key).mid(6, close - 6));
    timed_wait(n);
    return 0;
  }
  if (key.size() >= 5 && text_equal(QStringView(key).left(5), u"Mouse")) {
    mouse_text(key);
    return 0;
  }
  return send_key_text(key);
}

int16_t Interpreter::send_key_text(const QString& key) {
  // A target that ended after it was brought to the front must not receive
  // keys blind: they would go to whatever window has the focus now.
  if (state_.targetActivated != 0 && !desktop_.task_alive(state_.targetTaskId)) {
    state_.targetActivated = 0;
    state_.targetTaskId = 0;
    return 1;
  }
  if (state_.targetActivated == 0) {
    if (state_.targetTaskId == 0 || !desktop_.activate_task(state_.targetTaskId)) {
      state_.targetTaskId = 0;
      return 1;
    }
    state_.targetActivated = 1;
  }
  send_tab(key);
  return 0;
}

void Interpreter::send_tab(const QString& keys) {
  QString rest = keys;
  while (!rest.isEmpty()) {
    int at = -1;
    int length = 0;
    QString special;
    for (size_t j = 1; j < state_.specialKeys.size(); ++j) {
      const QString& candidate = state_.specialKeys[j];
      if (candidate.isEmpty()) continue;
      int len = 0;
      const int pos = text_find(rest, candidate, 0, &len);
      if (pos >= 0 && (at < 0 || pos < at)) {
        at = pos;
        length = len;
        special = candidate;
      }
    }
    if (at < 0) {
      desktop_.send_keys(rest, true);
      return;
    }
    if (at > 0) desktop_.send_keys(rest.left(at), true);
    auto press = [this](std::initializer_list<std::pair<int, bool>> events) {
      for (const auto& [vk, down] : events) desktop_.keybd_event(vk, vk, down ? 0 : KEYEVENTF_KEYUP);
    };
    if (text_equal(special, u"{TAB}"))
      press({{9, true}, {9, false}});
    else if (text_equal(special, u"{ENTER}"))
      press({{13, true}, {13, false}});
    else if (text_equal(special, u"{WINDOWS}"))
      press({{17, true}, {27, true}, {17, false}, {27, false}});
    else if (text_equal(special, u"{BACKSPACE}") || text_equal(special, u"{BS}") || text_equal(special, u"{BKSP}"))
      press({{16, true}, {9, true}, {16, false}, {9, false}});
    else
      desktop_.send_keys(special, true);
    rest = rest.mid(at + length);
  }
}

void Interpreter::timed_wait(int32_t seconds) {
  // The minute counter holds at most 255 minutes; nothing to wait for 0 or less.
  if (seconds <= 0) return;
  seconds = std::min(seconds, 15300);
  const int m = seconds / 60;
  const int s = seconds % 60;
  int first = 60000;
  if (s > 0) {
    state_.timerMinutes = uint8_t(m + 1);
    first = s * 1000;
  } else {
    state_.timerMinutes = uint8_t(m);
  }
  timers_.setInterval(RunTimers::Timer1, first);
  timers_.start(RunTimers::Timer1);
  timers_.waitWhile([this] {
    return state_.timerMinutes > 0 && state_.stopRequested == 0 && timers_.isActive(RunTimers::Timer1);
  });
}

void Interpreter::timer1_tick() {
  if (state_.timerMinutes > 0) --state_.timerMinutes;
  if (state_.timerMinutes == 0)
    timers_.stop(RunTimers::Timer1);
  else
    timers_.setInterval(RunTimers::Timer1, 60000);
}

void Interpreter::timer_wait(int ms) {
  if (ms <= 0) return;
  timers_.setInterval(RunTimers::Timer2, ms);
  timers_.start(RunTimers::Timer2);
  timers_.waitWhile([this] { return timers_.isActive(RunTimers::Timer2); });
}

// ---------------------------------------------------------------- mouse

void Interpreter::mouse_text(const QString& text) {
  if (text.size() <= 6) {
    qWarning().noquote() << QStringLiteral("Mouse text without an action: \"%1\"").arg(text);
    return;
  }
  const QStringList fields = text.mid(6).split(u':');
  for (qsizetype i = 0; i < fields.size(); i += 3) {
    if (i + 2 >= fields.size()) {
      qWarning().noquote() << QStringLiteral("Mouse text \"%1\": incomplete action %2 skipped").arg(text).arg(i / 3 + 1);
      break;
    }
    const QString& xs = fields[i + 1];
    const QString& ys = fields[i + 2];
    if (xs.trimmed().isEmpty() || ys.trimmed().isEmpty()) {
      qWarning().noquote() << QStringLiteral("Mouse text \"%1\": action %2 lacks a coordinate, skipped").arg(text).arg(i / 3 + 1);
      continue;
    }
    const int32_t x = read_int32(xs);
    const int32_t y = read_int32(ys);
    if (x < 0 || x > 65535 || y < 0 || y > 65535)
      qWarning().noquote() << QStringLiteral("Mouse text \"%1\": point %2,%3 clamped to the screen").arg(text).arg(x).arg(y);
    mouse_action(fields[i], x, y);
  }
}

void Interpreter::mouse_action(const QString& code, int32_t x, int32_t y) {
  x = std::clamp(x, 0, 65535);
  y = std::clamp(y, 0, 65535);
  const bool isDouble = code.size() > 1;
  desktop_.mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
  timer_wait(state_.settings.mouseMoveWait);
  if (state_.settings.mouseDoubleClickWait > 0) {
    timers_.setInterval(RunTimers::Timer2, state_.settings.mouseDoubleClickWait);
    timers_.start(RunTimers::Timer2);
  }
  int down = 0;
  int up = 0;
  const QChar button = code.isEmpty() ? QChar() : code.front();
  if (button == u'L') {
    down = MOUSEEVENTF_LEFTDOWN;
    up = MOUSEEVENTF_LEFTUP;
  } else if (button == u'R') {
    down = MOUSEEVENTF_RIGHTDOWN;
    up = MOUSEEVENTF_RIGHTUP;
  } else if (button == u'M') {
    down = MOUSEEVENTF_MIDDLEDOWN;
    up = MOUSEEVENTF_MIDDLEUP;
  } else {
    return;
  }
  if (isDouble) {
    desktop_.mouse_event(down | MOUSEEVENTF_ABSOLUTE, x, y);
    desktop_.mouse_event(up | MOUSEEVENTF_ABSOLUTE, x, y);
    timers_.waitWhile([this] { return timers_.isActive(RunTimers::Timer2); });
  }
  desktop_.mouse_event(down | MOUSEEVENTF_ABSOLUTE, x, y);
  desktop_.mouse_event(up | MOUSEEVENTF_ABSOLUTE, x, y);
  timer_wait(state_.settings.mouseClickWait);
}

// ---------------------------------------------------------------- target program

namespace {

// The folder that becomes the current folder for a target path, "" for none.
QString program_folder(const QString& path) {
  QString program = path;
  if (!QFileInfo(path).isFile()) {
    const QStringList parts = QProcess::splitCommand(path);
    program = parts.isEmpty() ? QString() : parts.front();
  }
  const qsizetype slash = program.lastIndexOf(u'/');
  return slash < 0 ? QString() : program.left(slash + 1);
}

}  // namespace

bool Interpreter::launch_target() {
  QString& program = state_.fileHeader.program;
  if (program.isEmpty()) return true;
  const int programButton = panel_.programButton();
  set_enabled(programButton, false);
  // Only a path that opens with a quote loses a closing one: a command line
  // may end with a quoted argument of its own.
  if (program.startsWith(u'"')) {
    program.remove(0, 1);
    if (program.endsWith(u'"')) program.chop(1);
  }
  // A missing folder is reported by the launch itself.
  const QString folder = program_folder(program);
  if (!folder.isEmpty()) QDir::setCurrent(folder);
  const LaunchResult r = desktop_.launch_program(program, 1);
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
  set_enabled(programButton, true);
  if (number == 52 || number == 53) panel_.openCommandSettings();
  state_.targetTaskId = 0;
  return false;
}

void Interpreter::close_target() {
  if (state_.targetTaskId != 0 && desktop_.activate_task(state_.targetTaskId))
    desktop_.send_keys(QStringLiteral("%{F4}"), true);
  state_.targetTaskId = 0;
}

// ---------------------------------------------------------------- input boxes

void Interpreter::text_set(int s) {
  if (!valid_slot(s)) return;
  panel_.focusPanel();
  const QString answer = dialogs_.input(
      panel_.buttonCaption(panel_.programButton()) + QStringLiteral("の設定を行います。"),
      QStringLiteral("テキスト") + QString::number(s + 1) + QStringLiteral(" の設定"),
      state_.commandSlots[size_t(s)].text);
  if (!answer.isEmpty() && valid_slot(s)) state_.commandSlots[size_t(s)].text = answer;
}

void Interpreter::file_name_prefix() {
  panel_.focusPanel();
  state_.runState.fileNamePrefix = dialogs_.input(
      QStringList{QStringLiteral("ファイル名を自動的に設定します。"), QStringLiteral("ファイル名を設定してください。"),
                  QStringLiteral("ファイル名の後に６桁の番号が付きます。")}
          .join(kCr),
      QStringLiteral("自動ﾌｧｲﾙ名設定"), state_.runState.fileNamePrefix);
}

void Interpreter::file_number_start() {
  panel_.focusPanel();
  const QString answer = dialogs_.input(
      QStringList{QStringLiteral("ファイル名を自動的に設定します。"),
                  QStringLiteral("ファイル名の開始番号を設定してください。"), QStringLiteral("6桁以内の数字です。")}
          .join(kCr),
      QStringLiteral("自動ﾌｧｲﾙ名開始番号の設定"), state_.runState.fileNamePrefix);
  // Anything but a whole number leaves the numbering as it was.
  if (const auto n = whole_number(answer)) state_.runState.fileNumber = *n - 1;
}

bool Interpreter::file_name() {
  int32_t& n = state_.runState.fileNumber;
  n = n == std::numeric_limits<int32_t>::max() ? 0 : n + 1;
  const QString number = (QStringLiteral("000000") + QString::number(n)).right(6);
  return Send_key(state_.runState.fileNamePrefix + number, 0) != 1;
}

void Interpreter::repeat_count_set() {
  const int slotTotal = state_.slotCapacity();
  const int last = state_.lastButton;
  const int next = last + 1 < slotTotal ? last + 1 : 1;
  panel_.focusPanel();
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
    if (!valid_slot(index) || count > std::numeric_limits<int16_t>::max()) return;
    CommandSlot& slot = state_.commandSlots[size_t(index)];
    slot.count = int16_t(count);
    if (count > 0) slot.repeat = 1;
  };

  int eqLength = 0;
  const int eq = text_find(answer, u"=", 0, &eqLength);
  if (eq < 0) {
    const auto count = whole_number(answer);
    if (count && *count > 0) apply(next, *count);
    return;
  }
  const QString typed = answer.left(eq);
  const auto button = whole_number(typed);
  const auto count = whole_number(QStringView(answer).mid(eq + eqLength));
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
