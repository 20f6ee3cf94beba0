#include "exec/run_timers.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>

namespace vimble {

QtRunTimers::QtRunTimers(QObject* parent)
    : RunTimers(parent), waitTimer_(new QTimer(this)), pointerTimer_(new QTimer(this)) {
  // Waits of a minute and more must not drift by the coarse timer's 5 %.
  waitTimer_->setTimerType(Qt::PreciseTimer);
  pointerTimer_->setTimerType(Qt::PreciseTimer);
  waitTimer_->setInterval(1);
  pointerTimer_->setInterval(1000);
  connect(waitTimer_, &QTimer::timeout, this, [this] { fire_wait_timer(); });
  connect(pointerTimer_, &QTimer::timeout, this, [this] { fire_pointer_timer(); });
}

QTimer* QtRunTimers::get(int timer) const { return timer == WaitTimer ? waitTimer_ : pointerTimer_; }

void QtRunTimers::set_interval(int timer, int ms) { get(timer)->setInterval(std::max(ms, 0)); }

int QtRunTimers::interval(int timer) const { return get(timer)->interval(); }

void QtRunTimers::start(int timer) { get(timer)->start(); }

void QtRunTimers::stop(int timer) { get(timer)->stop(); }

bool QtRunTimers::is_active(int timer) const { return get(timer)->isActive(); }

void QtRunTimers::wait_while(const std::function<bool()>& cond) {
  while (cond()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace vimble
