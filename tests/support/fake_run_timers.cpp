#include "fake_run_timers.h"

namespace vimble::test {

void FakeRunTimers::set_interval(int timer, int ms) {
  T& x = t(timer);
  x.interval = ms < 0 ? 0 : ms;
  if (x.active) x.due = now + x.interval;  // as QTimer: a running timer restarts
}

void FakeRunTimers::start(int timer) {
  T& x = t(timer);
  x.active = true;
  x.due = now + x.interval;
}

void FakeRunTimers::wait_while(const std::function<bool()>& cond) {
  ++waits;
  while (cond()) {
    qint64 next = -1;
    int which = 0;  // 1, 2: timer; 3: scheduled action
    if (t1_.active) {
      next = t1_.due;
      which = 1;
    }
    if (t2_.active && (next < 0 || t2_.due < next)) {
      next = t2_.due;
      which = 2;
    }
    if (!scheduled_.empty() && (next < 0 || scheduled_.begin()->first <= next)) {
      next = scheduled_.begin()->first;
      which = 3;
    }
    if (which == 0) {
      stuck = true;
      return;
    }
    if (next > now) now = next;
    if (which == 3) {
      auto fn = std::move(scheduled_.begin()->second);
      scheduled_.erase(scheduled_.begin());
      fn();
    } else if (which == 1) {
      t1_.due = now + t1_.interval;
      fire_wait_timer();
    } else {
      fire_pointer_timer();
    }
  }
}

}  // namespace vimble::test
