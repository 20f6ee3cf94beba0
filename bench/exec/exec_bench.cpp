// Prints what timed waits and mouse waits cost and how exactly they keep time
// on the real Qt timers. Usage: exec_bench [seconds of the long wait, default 10]
#include "exec/interpreter.h"
#include "exec/run_timers.h"
#include "fake_desktop.h"
#include "fake_panel.h"
#include "scripted_dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "../cpu_time.h"

#include <cstdio>
#include <vector>

using namespace vimble;
using vimble::bench::cpu_seconds;

namespace {

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int longWait = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;

  AppState state;
  state.commandSlots.assign(20, CommandSlot{});
  Interpreter::fill_special_keys(state);
  test::FakeDesktop desktop;
  test::ScriptedDialogs dialogs;
  test::FakePanel panel;
  for (int n = 0; n < panel.count; ++n) panel.tags[n] = QString::number(n);
  QtRunTimers timers;
  test::FakeFiles files;
  Interpreter interp(state, desktop, dialogs, panel, timers, files);
  desktop.liveTasks.insert(42);
  state.targetTaskId = 42;

  QElapsedTimer clock;
  clock.start();
  desktop.clock = [&] { return clock.elapsed(); };

  // 1. CPU used while a long timed wait blocks.
  {
    const double cpu0 = cpu_seconds();
    const qint64 t0 = clock.nsecsElapsed();
    interp.perform_key_text(QStringLiteral("{TIMER %1}").arg(longWait));
    const double wall = double(clock.nsecsElapsed() - t0) / 1e9;
    const double cpu = cpu_seconds() - cpu0;
    std::printf("timed wait {TIMER %d}: wall %.3f s (error %+.1f ms), CPU %.4f s = %.3f %% of a core\n", longWait, wall,
                (wall - longWait) * 1000, cpu, 100.0 * cpu / wall);
  }

  // 2. Short timed waits and the end of a run (click -> last key sent -> click returns).
  for (int n : {1, 2, 3}) {
    const qint64 t0 = clock.nsecsElapsed();
    interp.perform_key_text(QStringLiteral("{TIMER %1}").arg(n));
    std::printf("timed wait {TIMER %d}: error %+.2f ms\n", n, double(clock.nsecsElapsed() - t0) / 1e6 - n * 1000.0);
  }
  {
    KeyEntry wait, key, button;
    wait.codes[0] = QStringLiteral("{TIMER 2}");
    key.codes[0] = QStringLiteral("x");
    button.codes[0] = QStringLiteral("pRoFiLe");
    button.codes[1] = QStringLiteral("0");
    state.keyTable = {button, wait, key};
    state.commandSlots[0].keys = QStringLiteral("(1)wait,(2)x");
    desktop.calls.clear();
    desktop.times.clear();
    const qint64 t0 = clock.elapsed();
    interp.click(0);
    const qint64 end = clock.elapsed();
    qint64 sentAt = -1;
    for (qsizetype i = 0; i < desktop.calls.size(); ++i)
      if (desktop.calls[i] == QLatin1String("keys:x")) sentAt = desktop.times[size_t(i)];
    std::printf("run of a slot (2 s wait, key): key sent after %lld ms, run ended after %lld ms (expected 2000)\n",
                sentAt - t0, end - t0);
  }

  // 3. Mouse waits with the default settings (move 500, double click 20, click 500 ms).
  for (const char* text : {"Mouse:L:100:100", "Mouse:LL:100:100"}) {
    desktop.calls.clear();
    desktop.times.clear();
    const qint64 t0 = clock.elapsed();
    interp.perform_key_text(QString::fromLatin1(text));
    const qint64 end = clock.elapsed();
    std::printf("%s:", text);
    std::vector<qint64> at;
    for (qsizetype i = 0; i < desktop.calls.size(); ++i)
      if (desktop.calls[i].startsWith(QLatin1String("mouse:"))) {
        at.push_back(desktop.times[size_t(i)] - t0);
        std::printf(" %s@%lld", qPrintable(desktop.calls[i].mid(6, 4)), at.back());
      }
    std::printf(" end@%lld ms\n", end - t0);
    const bool isDouble = at.size() == 5;
    const qint64 expectEnd = isDouble ? 1020 : 1000;
    std::printf("  move wait error %+lld ms, %send error %+lld ms\n", at[1] - 500,
                isDouble ? qPrintable(QStringLiteral("second click error %1 ms, ").arg(at[3] - 520)) : "",
                end - t0 - expectEnd);
  }
  return 0;
}
