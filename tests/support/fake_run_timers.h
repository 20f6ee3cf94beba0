#pragma once
// The panel's two timers on a virtual clock: waits finish at once in real time,
// while the clock advances by exactly what the timers would have taken.
#include "exec/run_timers.h"

#include <functional>
#include <map>

namespace vimble::test {

class FakeRunTimers : public RunTimers {
  Q_OBJECT
 public:
  qint64 now = 0;      // virtual milliseconds
  bool stuck = false;  // a wait found nothing that could ever end it
  int waits = 0;       // wait_while calls

  // Runs fn when the virtual clock reaches atMs during a wait (e.g. a STOP click).
  void at(qint64 atMs, std::function<void()> fn) { scheduled_.emplace(atMs, std::move(fn)); }

  void set_interval(int timer, int ms) override;
  int interval(int timer) const override { return t(timer).interval; }
  void start(int timer) override;
  void stop(int timer) override { t(timer).active = false; }
  bool is_active(int timer) const override { return t(timer).active; }
  void wait_while(const std::function<bool()>& cond) override;

 private:
  struct T {
    int interval = 0;
    bool active = false;
    qint64 due = 0;
  };
  T& t(int timer) { return timer == WaitTimer ? t1_ : t2_; }
  const T& t(int timer) const { return timer == WaitTimer ? t1_ : t2_; }
  T t1_{1, false, 0};
  T t2_{1000, false, 0};
  std::multimap<qint64, std::function<void()>> scheduled_;
};

}  // namespace vimble::test
