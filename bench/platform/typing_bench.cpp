// Types the same texts into an xterm recorder, a Qt line edit and a GTK entry
// with Vimble's typing path and with xdotool, and prints characters per
// second, characters lost and the speed ratio to xdotool at its default delay.
// Run it through bench/platform/typing-bench (a private X server).
#include "platform/x11/x11_desktop.h"
#include "typing_measure.h"
#include "typing_target.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace vimble;
using namespace vimble::e2e;

namespace {

using Result = TypingResult;

void print(const QString& text, const char* tool, qsizetype chars, const Result& r) {
  std::printf("  %-14s %-28s %6d %9.3f %10.0f %6d\n", qPrintable(text), tool, static_cast<int>(chars), r.seconds,
              chars / r.seconds, r.lost);
  std::fflush(stdout);
}

// An entry (lineMode) gets the texts in lines of 100 characters, each ended by
// Enter: a toolkit lays a whole line out again for every character.
// `program` is the entry's program, which may change the Japanese sample
// (see sample_japanese_for); empty for the xterm recorder.
void bench_target(Desktop& desktop, TypingTarget& target, const QString& program, bool lineMode, int asciiChars,
                  const std::vector<int>& japaneseChars) {
  auto shape = [&](const QString& text) { return lineMode ? as_lines(text, 100) : text; };
  auto vimble = [&](const QString& text) {
    return measure_typing(target, text, [&] {
      desktop.send_keys(lineMode ? lines_key_string(text) : escape_key_string(text), true);
    });
  };
  // xdotool types a newline as Linefeed, which an entry ignores: each line
  // is typed, then Return pressed.
  auto xdotool = [&](const QString& text, const QStringList& extra) {
    return measure_typing(target, text, [&] {
      auto run = [](const QStringList& args) {
        QProcess p;
        p.start("xdotool", args);
        p.waitForFinished(600000);
      };
      if (!lineMode) return run(QStringList{"type"} + extra + QStringList{"--", text});
      for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        run(QStringList{"type"} + extra + QStringList{"--", line});
        run({"key", "Return"});
      }
    });
  };
  std::printf("  %-14s %-28s %6s %9s %10s %6s\n", "text", "typed by", "chars", "seconds", "chars/s", "lost");
  const QString ascii = shape(sample_ascii(asciiChars));
  const QString asciiName = QStringLiteral("ascii-%1").arg(asciiChars);
  const Result va = vimble(ascii);
  print(asciiName, "vimble", asciiChars, va);
  const Result xa0 = xdotool(ascii, {"--delay", "0"});
  print(asciiName, "xdotool --delay 0", asciiChars, xa0);
  const Result xa = xdotool(ascii, {});
  print(asciiName, "xdotool (default delay)", asciiChars, xa);
  std::vector<QString> ratios{QStringLiteral("%1: vimble / xdotool default = %2").arg(asciiName).arg(xa.seconds / va.seconds, 0, 'f', 1)};

  for (int n : japaneseChars) {
    const QString japanese = shape(sample_japanese_for(program, n));
    const QString name = QStringLiteral("japanese-%1").arg(n);
    desktop.release_all();  // spare keycodes back to empty
    const Result vj1 = vimble(japanese);
    print(name, "vimble (first)", n, vj1);
    const Result vj2 = vimble(japanese);
    print(name, "vimble (bindings in place)", n, vj2);
    desktop.release_all();
    const Result xj0 = xdotool(japanese, {"--delay", "0"});
    print(name, "xdotool --delay 0", n, xj0);
    const Result xj = xdotool(japanese, {});
    print(name, "xdotool (default delay)", n, xj);
    ratios.push_back(QStringLiteral("%1: vimble (first) / xdotool default = %2").arg(name).arg(xj.seconds / vj1.seconds, 0, 'f', 1));
  }
  for (const QString& r : ratios) std::printf("  %s\n", qPrintable(r));
  std::printf("\n");
}

}  // namespace

// Usage: platform_typing_bench RECORDER|- [QT_ENTRY GTK_ENTRY]
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s RECORDER [QT_ENTRY GTK_ENTRY]\n", argv[0]);
    return 2;
  }
  qputenv("LC_ALL", "C.UTF-8");
  QString error;
  auto desktop = make_x11_desktop(&error);
  if (!desktop) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  if (std::strcmp(argv[1], "-") != 0) {  // "-": the entries only
    std::printf("xterm recorder\n");
    TypingTarget xt;
    QString why;
    if (!xt.start(*desktop, QString::fromLocal8Bit(argv[1]), &why)) {
      std::fprintf(stderr, "%s\n", qPrintable(why));
      return 1;
    }
    bench_target(*desktop, xt, {}, false, 5000, {300});
  }
  for (int i = 2; i < argc; ++i) {
    std::printf("%s\n", QFileInfo(QString::fromLocal8Bit(argv[i])).fileName().toUtf8().constData());
    TypingTarget entry;
    QString why;
    if (!entry.start_entry(*desktop, QString::fromLocal8Bit(argv[i]), {}, &why)) {
      std::fprintf(stderr, "%s\n", qPrintable(why));
      return 1;
    }
    bench_target(*desktop, entry, QString::fromLocal8Bit(argv[i]), true, 1000, {300, 2000});
  }
  return 0;
}
