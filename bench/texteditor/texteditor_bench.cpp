// Prints what an open, idle search panel costs and how fast the re-wrap runs.
// Usage: texteditor_bench [seconds of the idle measurement, default 10]
#include "scripted_dialogs.h"
#include "scripted_editor_dialogs.h"
#include "core/sjis.h"
#include "texteditor/reflow.h"
#include "texteditor/search_panel.h"
#include "texteditor/text_editor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "../cpu_time.h"

#include <cstdio>

using namespace vimble;
using vimble::bench::cpu_seconds;

namespace {

// About bytes of code page 932 text: paragraphs of kana, kanji, ASCII and
// half-width katakana, some lines ending in "。".
QString japanese_text(qsizetype bytes) {
  const QString line1 = QString::fromUtf8("日本語の文章を一定の文字数で折り返すための試験用テキストです、");
  const QString line2 = QString::fromUtf8("ASCII letters and ｶﾀｶﾅ mixed in 漢字かな交じり文。");
  const QString pair = line1 + QStringLiteral("\r\n") + line2 + QStringLiteral("\r\n");
  return pair.repeated(int(bytes / to_sjis(pair).size() + 1));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;

  // 1. An open search panel, nobody touching anything.
  test::ScriptedDialogs boxes;
  test::ScriptedEditorDialogs files;
  TextEditorSession session;
  TextEditor editor(boxes, files, session, japanese_text(20000));
  editor.show();
  editor.open_search();
  QApplication::processEvents();
  const double cpu0 = cpu_seconds();
  QElapsedTimer wall;
  wall.start();
  double cpu = 0, secs = 0;
  bool open = false;
  QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, [&] {
    cpu = cpu_seconds() - cpu0;
    secs = double(wall.elapsed()) / 1000.0;
    open = editor.search_panel()->isVisible();
    QCoreApplication::exit(0);
  });
  app.exec();
  std::printf("idle search panel: %.3f s processor time over %.1f s = %.3f %% of a core (panel %s)\n", cpu, secs,
              100.0 * cpu / secs, open ? "open" : "closed");

  // 2. Re-wrap of about 1 MB of Japanese text at 40 characters per line.
  const QString text = japanese_text(1 << 20);
  int rounds = 0;
  qint64 chars = 0;
  QElapsedTimer t;
  t.start();
  while (rounds < 3 || t.elapsed() < 2000) {
    chars += reflow_lines(text, 40, 0).size();
    ++rounds;
  }
  const double each = double(t.elapsed()) / 1000.0 / rounds;
  const qsizetype bytes = to_sjis(text).size();
  std::printf("re-wrap: %lld characters, %lld bytes in code page 932, in %.1f ms = %.1f MB/s (%d rounds, %lld characters out)\n",
              static_cast<long long>(text.size()), static_cast<long long>(bytes), each * 1000.0,
              double(bytes) / each / 1e6, rounds, static_cast<long long>(chars / rounds));
  return 0;
}
