#include "exec/interpreter.h"

#include "core/numbers.h"
#include "exec/text_compare.h"

#include <QtDebug>

#include <utility>

// Key texts, timed waits and mouse texts of a run.
namespace vimble {


int16_t Interpreter::perform_key_text(const QString& key, int16_t /*wait*/) {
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
  return send_to_target(key);
}

int16_t Interpreter::send_to_target(const QString& key) {
  // A target that ended after it was brought to the front must not receive
  // keys blind: they would go to whatever window has the focus now.
  if (state_.targetActivated != 0 && !desktop_.task_alive(state_.targetTaskId)) {
    state_.targetActivated = 0;
    state_.targetTaskId = 0;
    return 1;
  }
  if (state_.targetActivated == 0) {
    if (state_.targetTaskId == 0 || !desktop_.activate_task(state_.targetTaskId)) {
      // One that runs but does not get the focus stays known, as at a click.
      if (!desktop_.task_alive(state_.targetTaskId)) state_.targetTaskId = 0;
      return 1;
    }
    state_.targetActivated = 1;
  }
  send_with_raw_specials(key);
  return 0;
}

void Interpreter::send_with_raw_specials(const QString& keys) {
  ++keyTextDepth_;
  type_key_text(keys);
  --keyTextDepth_;
  if (keyTextDepth_ > 0) return;
  // After a STOP they wait for the stopped run to end: run now, they would
  // clear the stop and let it go on.
  if (state_.stopRequested != 0) {
    afterRunClicks_.insert(afterRunClicks_.end(), heldClicks_.begin(), heldClicks_.end());
    heldClicks_.clear();
    return;
  }
  for (const HeldClick& c : std::exchange(heldClicks_, {})) click(c.button, c.time);
}

void Interpreter::type_key_text(const QString& keys) {
  ++inputMark_;
  QString rest = keys;
  while (!rest.isEmpty() && state_.stopRequested == 0) {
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
    if (state_.stopRequested != 0) return;  // stopped inside that text
    auto press = [this](std::initializer_list<std::pair<PressKey, KeyDirection>> events) {
      for (const auto& [key, direction] : events) desktop_.press_key(key, direction);
    };
    constexpr auto down = KeyDirection::Down;
    constexpr auto up = KeyDirection::Up;
    if (text_equal(special, u"{TAB}"))
      press({{PressKey::Tab, down}, {PressKey::Tab, up}});
    else if (text_equal(special, u"{ENTER}"))
      press({{PressKey::Enter, down}, {PressKey::Enter, up}});
    else if (text_equal(special, u"{WINDOWS}"))  // Ctrl+Esc, the desktop's start menu
      press({{PressKey::Ctrl, down}, {PressKey::Escape, down}, {PressKey::Ctrl, up}, {PressKey::Escape, up}});
    else if (text_equal(special, u"{BACKSPACE}") || text_equal(special, u"{BS}") || text_equal(special, u"{BKSP}"))
      // Shift+Tab, not the Backspace key.
      press({{PressKey::Shift, down}, {PressKey::Tab, down}, {PressKey::Shift, up}, {PressKey::Tab, up}});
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
  timers_.set_interval(RunTimers::WaitTimer, first);
  timers_.start(RunTimers::WaitTimer);
  timers_.wait_while([this] {
    return state_.timerMinutes > 0 && state_.stopRequested == 0 && timers_.is_active(RunTimers::WaitTimer);
  });
}

void Interpreter::wait_timer_tick() {
  if (state_.timerMinutes > 0) --state_.timerMinutes;
  if (state_.timerMinutes == 0)
    timers_.stop(RunTimers::WaitTimer);
  else
    timers_.set_interval(RunTimers::WaitTimer, 60000);
}

void Interpreter::timer_wait(int ms) {
  if (ms <= 0) return;
  timers_.set_interval(RunTimers::PointerTimer, ms);
  timers_.start(RunTimers::PointerTimer);
  timers_.wait_while([this] { return timers_.is_active(RunTimers::PointerTimer); });
}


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
  ++inputMark_;
  x = std::clamp(x, 0, 65535);
  y = std::clamp(y, 0, 65535);
  const bool isDouble = code.size() > 1;
  desktop_.pointer_action({PointerKind::Move, PointerButton::Left, x, y});
  timer_wait(state_.settings.mouseMoveWait);
  if (state_.settings.mouseDoubleClickWait > 0) {
    timers_.set_interval(RunTimers::PointerTimer, state_.settings.mouseDoubleClickWait);
    timers_.start(RunTimers::PointerTimer);
  }
  // The button code's first letter, compared exactly; any other letter only moves.
  PointerButton button;
  const QChar letter = code.isEmpty() ? QChar() : code.front();
  if (letter == u'L')
    button = PointerButton::Left;
  else if (letter == u'R')
    button = PointerButton::Right;
  else if (letter == u'M')
    button = PointerButton::Middle;
  else
    return;
  auto click_once = [&] {
    desktop_.pointer_action({PointerKind::Press, button, x, y});
    desktop_.pointer_action({PointerKind::Release, button, x, y});
  };
  if (isDouble) {
    click_once();
    timers_.wait_while([this] { return timers_.is_active(RunTimers::PointerTimer); });
  }
  click_once();
  timer_wait(state_.settings.mouseClickWait);
}

}  // namespace vimble
