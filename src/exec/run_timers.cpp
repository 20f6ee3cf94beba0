#include "exec/run_timers.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>

namespace vimble {

QtRunTimers::QtRunTimers(QObject* parent)
    : RunTimers(parent), timer1_(new QTimer(this)), timer2_(new QTimer(this)) {
  // Waits of a minute and more must not drift by the coarse timer's 5 %.
  timer1_->setTimerType(Qt::PreciseTimer);
  timer2_->setTimerType(Qt::PreciseTimer);
  timer1_->setInterval(1);
  timer2_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, [this] { fireTimer1(); });
  connect(timer2_, &QTimer::timeout, this, [this] { fireTimer2(); });
}

QTimer* QtRunTimers::get(int timer) const { return timer == Timer1 ? timer1_ : timer2_; }

void QtRunTimers::setInterval(int timer, int ms) { get(timer)->setInterval(std::max(ms, 0)); }

int QtRunTimers::interval(int timer) const { return get(timer)->interval(); }

void QtRunTimers::start(int timer) { get(timer)->start(); }

void QtRunTimers::stop(int timer) { get(timer)->stop(); }

bool QtRunTimers::isActive(int timer) const { return get(timer)->isActive(); }

void QtRunTimers::waitWhile(const std::function<bool()>& cond) {
  while (cond()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace vimble
