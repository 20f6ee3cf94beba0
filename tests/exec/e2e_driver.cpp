// A panel run against a real xterm on a private X server (through scripts/with-x):
// the program button starts the target, a slot's sequence reaches it as bytes,
// close_target ends it, and a click afterwards finds it gone. Exit 0 = passed.
// Usage: exec_e2e_driver [run|japanese]; "japanese" mixes raw key events with
// characters that are not on the keyboard map.
#include "exec/interpreter.h"
#include "exec/run_timers.h"
#include "platform/x11/x11_desktop.h"
#include "fake_panel.h"
#include "scripted_dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

#include <cstdio>

using namespace vimble;

namespace {

int g_failures = 0;

void check(bool ok, const QString& what) {
  std::printf("%s: %s\n", ok ? "ok  " : "FAIL", qPrintable(what));
  if (!ok) ++g_failures;
}

QByteArray read_all(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits (letting events run) until the file holds `bytes` and then stays quiet.
QByteArray wait_for(const QString& path, qsizetype bytes, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  QByteArray got;
  while (t.elapsed() < timeoutMs) {
    got = read_all(path);
    if (got.size() >= bytes) break;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
  QThread::msleep(300);
  return read_all(path);
}

KeyEntry entry(std::initializer_list<const char*> codes) {
  KeyEntry e;
  size_t i = 0;
  for (const char* c : codes) e.codes[i++] = QString::fromUtf8(c);
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool japanese = argc > 1 && QByteArray(argv[1]) == "japanese";
  QString why;
  std::unique_ptr<Desktop> desktop = make_x11_desktop(&why);
  if (!desktop) {
    std::printf("FAIL: no X11 desktop: %s\n", qPrintable(why));
    return 1;
  }
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("out"));

  AppState state;
  state.commandSlots.assign(20, CommandSlot{});
  Interpreter::fill_special_keys(state);
  test::ScriptedDialogs dialogs;
  // Button 10 starts the program (key 0); every other button runs slot 0 (key 1).
  test::FakePanel panel;
  for (int n = 0; n < panel.count; ++n) panel.tags[n] = n == panel.program ? QStringLiteral("0") : QStringLiteral("1");
  panel.programCaption = QStringLiteral("xterm");
  QtRunTimers timers;
  test::FakeFiles files;
  Interpreter interp(state, *desktop, dialogs, panel, timers, files);

  // Key table: 0 program button, 1 slot button, then the steps of slot 0.
  state.keyTable = {entry({"pRoJeCt"}),   entry({"pRoFiLe", "0"}), entry({"abc{TAB}"}),      entry({"{TIMER 1}"}),
                    entry({"kAnMa", "x"}), entry({"FiLeNaMe"}),     entry({"rEnZoKuS"}),      entry({"+"}),
                    entry({"de"}),        entry({"rEnZoKuE"}),     entry({"x{BS}日本語"}),    entry({"{ENTER}"})};
  state.commandSlots[0].keys = QStringLiteral("(2)a,(3)w,(4)k,(5)n,(6)s,(7)p,(8)d,(9)e,(10)j,(11)r");
  if (japanese) {
    state.keyTable[3] = entry({"{TIMER 0}"});
    state.keyTable[10] = entry({"x{BS}日本語{TAB}ｶﾞ", "かな"});
  } else {
    state.keyTable[10] = entry({"x{BS}y"});
  }
  state.runState.fileNamePrefix = QStringLiteral("p");
  // The target: an xterm whose shell records every byte in raw mode.
  state.fileHeader.program =
      QStringLiteral("xterm -u8 -geometry 80x20+10+10 -e /bin/sh -c \"stty raw -echo && : > %1.ready && exec cat > %1\"")
          .arg(out);

  interp.click(panel.program_button());
  check(state.targetTaskId > 0, QStringLiteral("the program button started the target (task %1)").arg(state.targetTaskId));
  QElapsedTimer t;
  t.start();
  while (!QFile::exists(out + QStringLiteral(".ready")) && t.elapsed() < 15000) QThread::msleep(50);
  check(QFile::exists(out + QStringLiteral(".ready")), QStringLiteral("the target is ready"));

  t.restart();
  interp.click(0);
  const qint64 runMs = t.elapsed();
  const QByteArray expected = japanese ? QByteArray("abc\t,p000001DEx\x1b[Z") + QStringLiteral("日本語\tｶﾞかな\r").toUtf8()
                                      : QByteArray("abc\t,p000001DEx\x1b[Zy\r");
  const QByteArray got = wait_for(out, expected.size(), 10000);
  check(got == expected, QStringLiteral("the slot's keys arrived: \"%1\"").arg(QString::fromUtf8(got.toPercentEncoding())));
  if (!japanese) check(runMs >= 1000 && runMs < 4000, QStringLiteral("the run took %1 ms with a 1 s wait").arg(runMs));

  const qint64 pid = state.targetTaskId;
  interp.close_target();
  check(state.targetTaskId == 0, QStringLiteral("close_target forgets the target"));
  t.restart();
  while (::kill(pid_t(pid), 0) == 0 && t.elapsed() < 10000) {
    QCoreApplication::processEvents();
    QThread::msleep(50);
  }
  check(::kill(pid_t(pid), 0) != 0, QStringLiteral("the close request closed the target"));

  // A click now finds no target.
  state.targetTaskId = int32_t(pid);
  interp.click(0);
  check(dialogs.messages() == QStringList{QStringLiteral("プログラムが起動されていません")},
        QStringLiteral("a click after the target ended shows the message"));
  check(state.targetTaskId == 0, QStringLiteral("the ended target is forgotten"));
  desktop->release_all();
  return g_failures == 0 ? 0 : 1;
}
