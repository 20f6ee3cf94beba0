// Types the same texts into foot (running the raw recorder) and a native GTK
// entry with Vimble's Wayland typing and with wtype, and prints characters
// per second, characters lost and the speed ratio to wtype.
// Run it through bench/wayland/typing-bench (a private headless sway).
#include "platform/wayland/wayland_desktop.h"
#include "typing_measure.h"
#include "typing_target.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vimble;
using namespace vimble::e2e;

namespace {

using Result = TypingResult;

void print(const QString& text, const char* tool, qsizetype chars, const Result& r) {
  std::printf("  %-14s %-10s %6d %9.3f %10.0f %6d\n", qPrintable(text), tool, static_cast<int>(chars), r.seconds,
              chars / r.seconds, r.lost);
  std::fflush(stdout);
}

// An entry (lineMode) gets the texts in lines of 100 characters, each ended by Enter.
void bench_target(Desktop& desktop, TypingTarget& target, const QString& program, bool lineMode, int n) {
  auto shape = [&](const QString& text) { return lineMode ? as_lines(text, 100) : text; };
  auto vimble = [&](const QString& text) {
    return measure_typing(target, text, [&] {
      desktop.send_keys(lineMode ? lines_key_string(text) : escape_key_string(text), true);
    });
  };
  auto wtype = [&](const QString& text) {
    return measure_typing(target, text, [&] {
      auto run = [](const QStringList& args) {
        QProcess p;
        p.start("wtype", args);
        p.waitForFinished(600000);
      };
      if (!lineMode) return run({"--", text});
      for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) run({"--", line, "-k", "Return"});
    });
  };
  std::printf("  %-14s %-10s %6s %9s %10s %6s\n", "text", "typed by", "chars", "seconds", "chars/s", "lost");
  std::vector<QString> ratios;
  for (const auto& [name, text] : std::vector<std::pair<QString, QString>>{
           {QStringLiteral("ascii-%1").arg(n), shape(sample_ascii(n))},
           {QStringLiteral("japanese-%1").arg(n), shape(sample_japanese_for(program, n))}}) {
    const Result v = vimble(text);
    print(name, "vimble", n, v);
    const Result w = wtype(text);
    print(name, "wtype", n, w);
    ratios.push_back(QStringLiteral("%1: vimble / wtype = %2").arg(name).arg(w.seconds / v.seconds, 0, 'f', 1));
  }
  for (const QString& r : ratios) std::printf("  %s\n", qPrintable(r));
  std::printf("\n");
}

}  // namespace

// Usage: wayland_typing_bench RECORDER GTK_ENTRY [CHARS]
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RECORDER GTK_ENTRY [CHARS]\n", argv[0]);
    return 2;
  }
  const int n = argc > 3 ? std::max(1, atoi(argv[3])) : 2000;
  std::unique_ptr<Desktop> none;
  QString why;
  auto desktop = make_wayland_desktop(none, &why);
  if (!desktop) {
    std::fprintf(stderr, "no Wayland desktop: %s\n", qPrintable(why));
    return 1;
  }
  {
    std::printf("foot running the raw recorder\n");
    TypingTarget foot;
    if (!foot.start_with(*desktop, QStringLiteral("foot \"%1\" \"%2\"").arg(QString::fromLocal8Bit(argv[1]), "%1"), &why)) {
      std::fprintf(stderr, "%s\n", qPrintable(why));
      return 1;
    }
    bench_target(*desktop, foot, {}, false, n);
  }
  std::printf("GTK 3 entry (GDK_BACKEND=wayland)\n");
  qputenv("GDK_BACKEND", "wayland");
  TypingTarget entry;
  if (!entry.start_entry(*desktop, QString::fromLocal8Bit(argv[2]), {}, &why)) {
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
  }
  bench_target(*desktop, entry, QString::fromLocal8Bit(argv[2]), true, n);
  return 0;
}
