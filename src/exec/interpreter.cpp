#include "exec/interpreter.h"

#include "core/numbers.h"
#include "exec/text_compare.h"

#include <QtDebug>

#include <algorithm>
#include <utility>
#include <vector>

namespace vimble {

enum class Interpreter::Word {
  None,
  Stop,
  RunSlot,
  Comma,
  AskText,
  SendText,
  ContinuousStart,
  ContinuousEnd,
  StartProgram,
  FileSelect,
  FileSelectNext,
  FileSelectPrev,
  AskFilePrefix,
  AskFileNumber,
  SendFileName,
  AskRepeatCount,
};


Interpreter::Interpreter(AppState& state, Desktop& desktop, Dialogs& dialogs, PanelPort& panel,
                         RunTimers& timers, FileChoicePort& files)
    : state_(state), desktop_(desktop), dialogs_(dialogs), panel_(panel), timers_(timers), files_(files) {
  tick_ = QObject::connect(&timers_, &RunTimers::wait_tick, [this] { wait_timer_tick(); });
  // STOP, the STOP key, the ending signals and closing the panel all set the
  // flag: a long key text ends at the next character.
  desktop_.set_typing_stop([this] { return state_.stopRequested != 0; });
}

Interpreter::~Interpreter() {
  desktop_.set_typing_stop(nullptr);
  QObject::disconnect(tick_);
}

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
    case Word::RunSlot:
    case Word::Comma:
    case Word::AskText:
    case Word::SendText:
    case Word::ContinuousStart:
    case Word::ContinuousEnd:
    case Word::StartProgram:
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
      {u"pRoFiLe", Word::RunSlot},
      {u"kAnMa", Word::Comma},
      {u"tExTSET", Word::AskText},
      {u"tExT", Word::SendText},
      {u"rEnZoKuS", Word::ContinuousStart},
      {u"rEnZoKuE", Word::ContinuousEnd},
      {u"pRoJeCt", Word::StartProgram},
      {u"fIleSeLeCt", Word::FileSelect},
      {u"fIleSeLeCtNeXt", Word::FileSelectNext},
      {u"fIleSeLeCtPrEv", Word::FileSelectPrev},
      {u"FiLeNaMeS", Word::AskFilePrefix},
      {u"FiLeNuMS", Word::AskFileNumber},
      {u"FiLeNaMe", Word::SendFileName},
      {u"ReNzOkUkAiSu", Word::AskRepeatCount},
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
  if (n >= 0 && n < panel_.button_count()) panel_.set_button_enabled(n, on);
}

// ---------------------------------------------------------------- click

void Interpreter::click(int i, quint32 clickTime) {
  if (i < 0 || i >= panel_.button_count()) return;
  if (keyTextDepth_ > 0) {
    // A key text is being typed. STOP ends it at once, together with the
    // clicks held back so far; other clicks wait until it has ended, as if
    // the text had been typed in an instant.
    if (i == panel_.stop_button()) {
      heldClicks_.clear();
      stop();
    } else {
      heldClicks_.push_back({i, clickTime});
    }
    return;
  }
  if (aborting_) {
    if (clickDepth_ > 0) return;  // a runaway nesting is being unwound
    aborting_ = false;
  }
  // Window managers that prevent focus stealing bring the target to the
  // front only for a request with the time of the user's click.
  if (clickTime != 0 || clickDepth_ == 0) desktop_.set_action_time(clickTime);

  bool refused = false;
  if (state_.targetTaskId != 0) {
    state_.targetActivated = 1;
    if (!desktop_.activate_task(state_.targetTaskId)) {
      state_.targetActivated = 0;
      // A target that runs but does not get the focus stays known (the next
      // click tries again, closing the panel closes it); keys go nowhere.
      refused = desktop_.task_alive(state_.targetTaskId);
      if (!refused) state_.targetTaskId = 0;
    }
  }

  const int32_t k = read_int32(panel_.button_tag(i));
  const bool startsProgram = k >= 0 && k < state_.key_count() &&
                             text_equal(state_.keyTable[size_t(k)].codes[0], u"pRoJeCt");
  const int program_button = panel_.program_button();
  const int stop_button = panel_.stop_button();
  if ((state_.targetTaskId == 0 || refused) && !startsProgram) {
    dialogs_.message(QStringLiteral("プログラムが起動されていません"), Dialogs::Icon::Exclamation);
    if (!refused) set_enabled(program_button, true);
    if (clickDepth_ == 0) desktop_.set_action_time(0);
    return;
  }

  if (state_.lastButton != program_button) set_enabled(state_.lastButton, true);
  state_.lastButton = int16_t(i);
  set_enabled(i, false);
  set_enabled(stop_button, true);
  state_.stopRequested = 0;

  ++clickDepth_;
  run_key(k);
  --clickDepth_;

  if (i != program_button) set_enabled(i, true);
  set_enabled(stop_button, false);
  // No key or button the run pressed may stay down.
  desktop_.release_all();
  if (clickDepth_ == 0) {
    aborting_ = false;
    // What comes after the run (closing the target) answers no click.
    desktop_.set_action_time(0);
    for (const HeldClick& c : std::exchange(afterRunClicks_, {})) click(c.button, c.time);
  }
}

// ---------------------------------------------------------------- run_key

int16_t Interpreter::run_key(int k) {
  int16_t result = 0;
  if (state_.stopRequested == 1) return 0;
  if (k >= 0 && k < state_.key_count()) {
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
        case Word::RunSlot:
          if (!run_slot(read_int16(arg), result)) return 0;
          break;
        case Word::Comma:
          if (perform_key_text(QStringLiteral(","), 0) == 1) return 0;
          break;
        case Word::AskText:
          ask_slot_text(read_int16(arg));
          break;
        case Word::SendText:
          if (!run_text(read_int16(arg))) return 0;
          break;
        case Word::ContinuousStart:
          state_.runState.continuous = 1;
          break;
        case Word::ContinuousEnd: {
          const QString b = state_.runState.continuousKeys;
          const QString keys = b.size() < 3 ? b : b.left(1) + u'(' + b.mid(1) + u')';
          // Even an empty text is sent: it brings the target to the front, and
          // a target that has gone keeps the mode on with its keys.
          if (perform_key_text(keys, 0) == 1) return 0;
          state_.runState.continuousKeys.clear();
          state_.runState.continuous = 0;
          break;
        }
        case Word::StartProgram:
          if (!launch_target()) return 0;
          break;
        case Word::FileSelect: {
          state_.restartFileChoice = 1;
          QString name;
          choose_file(state_, files_, 0, result, name);
          break;
        }
        case Word::FileSelectNext:
        case Word::FileSelectPrev: {
          QString name;
          choose_file(state_, files_, w == Word::FileSelectNext ? 1 : 2, result, name);
          // A path is typed as itself: never a timed wait, a mouse text or key syntax.
          if (!name.isEmpty() && send_to_target(escape_key_string(chosen_path(state_, name))) == 1) return 0;
          break;
        }
        case Word::AskFilePrefix:
          ask_file_name_prefix();
          break;
        case Word::AskFileNumber:
          ask_file_number();
          break;
        case Word::SendFileName:
          if (!send_file_name()) return 0;
          break;
        case Word::AskRepeatCount:
          ask_repeat_count();
          break;
        case Word::None:
          if (state_.runState.continuous == 1) {
            state_.runState.continuousKeys += code;
          } else if (perform_key_text(code, 0) == 1) {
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
  if (colon < 0 || !text_equal(QStringView(t).left(colon), u"ｺﾏﾝﾄﾞ")) return perform_key_text(t, 0) != 1;

  if (textClickDepth_ >= kMaxDepth) {
    abort_nesting(QStringLiteral("slot %1 \"%2\" (command text)").arg(s + 1).arg(state_.commandSlots[size_t(s)].name));
    return true;
  }
  ++textClickDepth_;
  // Full-width digits and commas read like their ASCII forms.
  const QString list = fold_text(QStringView(t).mid(colon + colonLength));
  qsizetype pos = 0;
  // Each click clears the stop flag as it starts: a STOP during one of the
  // clicks must end the list here, or the next click would run on.
  while (!aborting_ && state_.stopRequested == 0) {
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
  timers_.set_interval(RunTimers::WaitTimer, 1);
  timers_.stop(RunTimers::WaitTimer);
  // The timed wait in progress ends with its counter.
  state_.timerMinutes = 0;
}

void Interpreter::stop_runs() { stop(); }

void Interpreter::disabled_button_pressed(int n) {
  if (clickDepth_ == 0 || n != state_.lastButton || n == panel_.stop_button()) return;
  lateClick_ = n;
  lateClickMark_ = inputMark_;
}

int Interpreter::take_late_click() {
  if (clickDepth_ > 0) return -1;
  const int n = lateClick_;
  lateClick_ = -1;
  // A press followed by more input came while the run still visibly went on.
  if (n < 0 || lateClickMark_ != inputMark_ || state_.stopRequested == 1) return -1;
  return n;
}

void Interpreter::abort_nesting(const QString& what) {
  qWarning().noquote() << QStringLiteral("Run stopped: %1 nests more than %2 runs deep").arg(what).arg(kMaxDepth);
  aborting_ = true;
  stop();
}

}  // namespace vimble
