#pragma once
// SIGTERM, SIGINT and SIGHUP (a desktop session that ends sends these) are
// turned into a call on the main thread, so that the program can release what
// it holds and save before it ends instead of dying mid-run.
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace vimble {

class EndingSignals : public QObject {
 public:
  // on(signalNumber) runs from the event loop, once: later signals are ignored.
  explicit EndingSignals(std::function<void(int)> on, QObject* parent = nullptr);
  ~EndingSignals() override;

 private:
  std::function<void(int)> on_;
  QSocketNotifier* notifier_ = nullptr;
  bool handled_ = false;
};

// "SIGTERM", "SIGINT", "SIGHUP" or "signal <n>".
const char* signal_name(int signalNumber);

}  // namespace vimble
