// Types the same texts into an xterm recorder with Vimble's typing path and
// with xdotool, and prints characters per second and characters lost.
// Run it through bench/platform/typing-bench (a private X server).
#include "platform/x11/x11_desktop.h"
#include "xterm_target.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vimble;
using namespace vimble::e2e;

namespace {

// Characters of `expected` missing from `got` (longest common subsequence).
int lost_chars(const QString& expected, const QString& got) {
  const std::u32string a = expected.toStdU32String(), b = got.toStdU32String();
  if (a == b) return 0;
  std::vector<int> prev(b.size() + 1, 0), cur(b.size() + 1, 0);
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j)
      cur[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
    std::swap(prev, cur);
  }
  return static_cast<int>(a.size()) - prev[b.size()];
}

struct Result {
  double seconds = 0;
  int lost = 0;
};

// Runs `type`, then waits until every byte arrived or nothing more came for
// 1.5 s; the time is that of the last byte that arrived.
template <typename F>
Result measure(XtermTarget& xt, const QString& text, F type) {
  const QByteArray expected = text.toUtf8();
  xt.clear();
  QElapsedTimer t;
  t.start();
  type();
  qint64 size = -1, lastGrowth = t.elapsed();
  for (;;) {
    const qint64 now = xt.received().size();
    if (now != size) {
      size = now;
      lastGrowth = t.elapsed();
    }
    if (size >= expected.size() || t.elapsed() - lastGrowth > 1500) break;
    QThread::msleep(2);
  }
  Result r;
  r.seconds = lastGrowth / 1000.0;
  r.lost = lost_chars(text, QString::fromUtf8(xt.wait_for(0, 0, 300)));
  return r;
}

void print(const char* text, const char* tool, int chars, const Result& r) {
  std::printf("%-12s %-28s %6d %9.3f %10.0f %6d\n", text, tool, chars, r.seconds, chars / r.seconds, r.lost);
  std::fflush(stdout);
}

Result xdotool(XtermTarget& xt, const QString& text, const QStringList& extra) {
  return measure(xt, text, [&] {
    QProcess p;
    p.start("xdotool", QStringList{"type"} + extra + QStringList{"--", text});
    p.waitForFinished(600000);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s RECORDER\n", argv[0]);
    return 2;
  }
  qputenv("LC_ALL", "C.UTF-8");
  QString error;
  auto desktop = make_x11_desktop(&error);
  if (!desktop) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  XtermTarget xt;
  QString why;
  if (!xt.start(*desktop, QString::fromLocal8Bit(argv[1]), &why)) {
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
  }
  const QString ascii = sample_ascii(5000);
  const QString japanese = sample_japanese(300);

  std::printf("%-12s %-28s %6s %9s %10s %6s\n", "text", "typed by", "chars", "seconds", "chars/s", "lost");
  const Result va = measure(xt, ascii, [&] { desktop->send_keys(escape_key_string(ascii), true); });
  print("ascii-5000", "vimble", ascii.size(), va);
  const Result xa0 = xdotool(xt, ascii, {"--delay", "0"});
  print("ascii-5000", "xdotool --delay 0", ascii.size(), xa0);
  const Result xa = xdotool(xt, ascii, {});
  print("ascii-5000", "xdotool (default delay)", ascii.size(), xa);

  const Result vj1 = measure(xt, japanese, [&] { desktop->send_keys(japanese, true); });
  print("japanese-300", "vimble (first into window)", japanese.size(), vj1);
  desktop->release_all();  // spare keycodes back to empty; the window now known
  const Result vj2 = measure(xt, japanese, [&] { desktop->send_keys(japanese, true); });
  print("japanese-300", "vimble (again)", japanese.size(), vj2);
  desktop->release_all();
  const Result xj0 = xdotool(xt, japanese, {"--delay", "0"});
  print("japanese-300", "xdotool --delay 0", japanese.size(), xj0);
  const Result xj = xdotool(xt, japanese, {});
  print("japanese-300", "xdotool (default delay)", japanese.size(), xj);

  std::printf("\nascii:    vimble / xdotool --delay 0        = %.2f\n", xa0.seconds / va.seconds);
  std::printf("japanese: vimble (first) / xdotool default  = %.2f\n", xj.seconds / vj1.seconds);
  std::printf("japanese: vimble (again) / xdotool default  = %.2f\n", xj.seconds / vj2.seconds);
  return 0;
}
