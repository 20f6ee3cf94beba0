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
  desktop_.mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
  timer_wait(state_.settings.mouseMoveWait);
  if (state_.settings.mouseDoubleClickWait > 0) {
    timers_.set_interval(RunTimers::PointerTimer, state_.settings.mouseDoubleClickWait);
    timers_.start(RunTimers::PointerTimer);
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
    timers_.wait_while([this] { return timers_.is_active(RunTimers::PointerTimer); });
  }
  desktop_.mouse_event(down | MOUSEEVENTF_ABSOLUTE, x, y);
  desktop_.mouse_event(up | MOUSEEVENTF_ABSOLUTE, x, y);
  timer_wait(state_.settings.mouseClickWait);
}

}  // namespace vimble
