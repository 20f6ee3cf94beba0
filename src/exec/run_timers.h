#pragma once
// The panel's two timers as the interpreter uses them. Timer1 times the timed
// waits; Timer2 times the mouse waits and also hides the panel's balloons
// (connect to timer2Tick). A fake with a virtual clock stands in for tests.
#include <QObject>
#include <QTimer>

#include <functional>

namespace vimble {

class RunTimers : public QObject {
  Q_OBJECT
 public:
  enum Id { Timer1 = 1, Timer2 = 2 };

  using QObject::QObject;

  // Setting the interval of a running timer restarts its countdown.
  virtual void setInterval(int timer, int ms) = 0;
  virtual int interval(int timer) const = 0;
  // Enables the timer; an enabled timer restarts its countdown.
  virtual void start(int timer) = 0;
  virtual void stop(int timer) = 0;
  virtual bool isActive(int timer) const = 0;
  // Lets window events run until cond() turns false. Blocks between events:
  // a long wait costs no CPU.
  virtual void waitWhile(const std::function<bool()>& cond) = 0;

 signals:
  // Timer1 keeps running after its tick until it is stopped.
  void timer1Tick();
  // Timer2 has already stopped itself when this is emitted (it ticks once).
  void timer2Tick();

 protected:
  // Implementations call these when a timer's countdown runs out.
  void fireTimer1() { emit timer1Tick(); }
  void fireTimer2() {
    stop(Timer2);
    emit timer2Tick();
  }
};

// The real timers: QTimer and the Qt event loop.
class QtRunTimers : public RunTimers {
  Q_OBJECT
 public:
  explicit QtRunTimers(QObject* parent = nullptr);

  void setInterval(int timer, int ms) override;
  int interval(int timer) const override;
  void start(int timer) override;
  void stop(int timer) override;
  bool isActive(int timer) const override;
  void waitWhile(const std::function<bool()>& cond) override;

 private:
  QTimer* get(int timer) const;
  QTimer* timer1_;
  QTimer* timer2_;
};

}  // namespace vimble
