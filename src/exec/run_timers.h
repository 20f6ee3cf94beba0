#pragma once
// The panel's two timers as the interpreter uses them. WaitTimer times the timed
// waits; PointerTimer times the mouse waits and also hides the panel's balloons
// (connect to pointer_tick). A fake with a virtual clock stands in for tests.
#include <QObject>
#include <QTimer>

#include <functional>

namespace vimble {

class RunTimers : public QObject {
  Q_OBJECT
 public:
  enum Id { WaitTimer = 1, PointerTimer = 2 };

  using QObject::QObject;

  // Setting the interval of a running timer restarts its countdown.
  virtual void set_interval(int timer, int ms) = 0;
  virtual int interval(int timer) const = 0;
  // Enables the timer; an enabled timer restarts its countdown.
  virtual void start(int timer) = 0;
  virtual void stop(int timer) = 0;
  virtual bool is_active(int timer) const = 0;
  // Lets window events run until cond() turns false. Blocks between events:
  // a long wait costs no CPU.
  virtual void wait_while(const std::function<bool()>& cond) = 0;

 signals:
  // WaitTimer keeps running after its tick until it is stopped.
  void wait_tick();
  // PointerTimer has already stopped itself when this is emitted (it ticks once).
  void pointer_tick();

 protected:
  // Implementations call these when a timer's countdown runs out.
  void fire_wait_timer() { emit wait_tick(); }
  void fire_pointer_timer() {
    stop(PointerTimer);
    emit pointer_tick();
  }
};

// The real timers: QTimer and the Qt event loop.
class QtRunTimers : public RunTimers {
  Q_OBJECT
 public:
  explicit QtRunTimers(QObject* parent = nullptr);

  void set_interval(int timer, int ms) override;
  int interval(int timer) const override;
  void start(int timer) override;
  void stop(int timer) override;
  bool is_active(int timer) const override;
  void wait_while(const std::function<bool()>& cond) override;

 private:
  QTimer* get(int timer) const;
  QTimer* waitTimer_;
  QTimer* pointerTimer_;
};

}  // namespace vimble
