#include "typing_target.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <thread>

namespace vimble::e2e {
namespace {
void nap(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

bool TypingTarget::start(Desktop& desktop, const QString& recorderPath, QString* why) {
  if (!dir_.isValid()) {
    *why = QStringLiteral("no temporary folder");
    return false;
  }
  out_ = dir_.filePath(QStringLiteral("received"));
  return launch(desktop,
                QStringLiteral("xterm -u8 -geometry 100x30+10+10 -xrm \"XTerm*allowSendEvents: false\" -e \"%1\" \"%2\"")
                    .arg(recorderPath, out_),
                why);
}

bool TypingTarget::start_with(Desktop& desktop, const QString& commandLine, QString* why) {
  if (!dir_.isValid()) {
    *why = QStringLiteral("no temporary folder");
    return false;
  }
  out_ = dir_.filePath(QStringLiteral("received"));
  return launch(desktop, commandLine.arg(out_), why);
}

bool TypingTarget::start_entry(Desktop& desktop, const QString& programPath, const QStringList& args, QString* why) {
  if (!dir_.isValid()) {
    *why = QStringLiteral("no temporary folder");
    return false;
  }
  out_ = dir_.filePath(QStringLiteral("received"));
  QString line = QStringLiteral("\"%1\" \"%2\"").arg(programPath, out_);
  for (const QString& a : args) line += QStringLiteral(" \"%1\"").arg(a);
  return launch(desktop, line, why);
}

bool TypingTarget::launch(Desktop& desktop, const QString& commandLine, QString* why) {
  qputenv("LC_ALL", "C.UTF-8");
  const LaunchResult r = desktop.launch_program(commandLine, 1);
  if (!r.ok()) {
    *why = QStringLiteral("launch failed: %1 %2").arg(r.errorNumber).arg(r.errorText);
    return false;
  }
  pid_ = r.taskId;
  QElapsedTimer t;
  t.start();
  while (!QFileInfo::exists(out_ + QStringLiteral(".ready")) && t.elapsed() < 15000) nap(20);
  if (!QFileInfo::exists(out_ + QStringLiteral(".ready"))) {
    *why = QStringLiteral("the target program did not start");
    return false;
  }
  if (!desktop.activate_task(pid_)) {
    *why = QStringLiteral("activate_task found no window of the target program");
    return false;
  }
  return true;
}

TypingTarget::~TypingTarget() { stop(); }

// Waits until the program has gone, so that its window closing cannot take
// the focus from the next target.
void TypingTarget::stop() {
  if (pid_ > 0 && ::kill(static_cast<pid_t>(pid_), SIGTERM) == 0) {
    QElapsedTimer t;
    t.start();
    while (::kill(static_cast<pid_t>(pid_), 0) == 0 && t.elapsed() < 5000) nap(20);
  }
  pid_ = 0;
}

QByteArray TypingTarget::received() const {
  QFile f(out_);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TypingTarget::clear() {
  QFile f(out_);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.close();
}

qint64 TypingTarget::wait_bytes(qsizetype bytes, int timeoutMs) const {
  QElapsedTimer t;
  t.start();
  while (QFileInfo(out_).size() < bytes) {
    if (t.elapsed() > timeoutMs) return -1;
    nap(2);
  }
  return t.elapsed();
}

QByteArray TypingTarget::wait_for(qsizetype bytes, int timeoutMs, int quietMs) const {
  wait_bytes(bytes, timeoutMs);
  qint64 size = QFileInfo(out_).size();
  for (;;) {
    nap(quietMs);
    const qint64 now = QFileInfo(out_).size();
    if (now == size) break;
    size = now;
  }
  return received();
}

QString describe_difference(const QByteArray& expected, const QByteArray& got) {
  qsizetype i = 0;
  while (i < expected.size() && i < got.size() && expected[i] == got[i]) ++i;
  const qsizetype from = std::max<qsizetype>(0, i - 16);
  return QStringLiteral("expected %1 bytes, got %2; first difference at byte %3\n  expected: %4\n  got:      %5")
      .arg(expected.size())
      .arg(got.size())
      .arg(i)
      .arg(QString::fromLatin1(expected.mid(from, 48).toHex(' ')), QString::fromLatin1(got.mid(from, 48).toHex(' ')));
}

namespace {
int g_failures = 0;
}

void check(bool ok, const QString& what) {
  std::printf("%s: %s\n", ok ? "ok  " : "FAIL", qPrintable(what));
  std::fflush(stdout);
  if (!ok) ++g_failures;
}

int failures() { return g_failures; }

bool expect_typed(Desktop& desktop, TypingTarget& target, const QString& keys, const QByteArray& expected,
                  const QString& what) {
  target.clear();
  QElapsedTimer t;
  t.start();
  const bool sent = desktop.send_keys(keys, true);
  const QByteArray got = target.wait_for(expected.size(), 30000);
  const bool same = got == expected;
  check(sent && same, QStringLiteral("%1 (%2 bytes in %3 ms)").arg(what).arg(got.size()).arg(t.elapsed()));
  if (!same) {
    std::printf("%s\n", qPrintable(describe_difference(expected, got)));
    const QString e = QString::fromUtf8(expected), g = QString::fromUtf8(got);
    QString where;
    for (qsizetype i = 0; i < std::min(e.size(), g.size()); ++i)
      if (e[i] != g[i]) where += QStringLiteral(" %1:%2>%3").arg(i).arg(e[i]).arg(g[i]);
    std::printf("differing characters:%s\n", qPrintable(where.left(600)));
  }
  return sent && same;
}

void check_key_syntax(Desktop& desktop, TypingTarget& terminal) {
  const QString keys = QStringLiteral(
      "{+}{^}{%}{~}{(}{)}{{}{}}{[}{]}~+(abc)d{h 10}{TAB}{LEFT 3}^c{ESC}{F1}x{+ 2}y+a+(x+y)^(a)~");
  const QByteArray bytes = QByteArray("+^%~(){}[]\rABCdhhhhhhhhhh\t\x1b[D\x1b[D\x1b[D\x03\x1b\x1bOPx++yAXY\x01\r");
  expect_typed(desktop, terminal, keys, bytes, QStringLiteral("every special character of the syntax"));
}

void check_press_keys(Desktop& desktop, TypingTarget& terminal) {
  terminal.clear();
  constexpr auto down = KeyDirection::Down;
  constexpr auto up = KeyDirection::Up;
  for (auto [key, direction] : {std::pair{PressKey::Shift, down}, {PressKey::Tab, down}, {PressKey::Shift, up},
                                {PressKey::Tab, up}, {PressKey::Tab, down}, {PressKey::Tab, up},
                                {PressKey::Enter, down}, {PressKey::Enter, up}})
    desktop.press_key(key, direction);
  const QByteArray got = terminal.wait_for(5, 5000);
  check(got == "\x1b[Z\t\r", QStringLiteral("press_key Shift+Tab, Tab, Enter (got %1)").arg(QString::fromLatin1(got.toHex(' '))));
}

bool run_tool(const QString& program, const QStringList& args, QByteArray* output) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000)) return false;
  if (output) *output = p.readAllStandardOutput();
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace vimble::e2e

namespace vimble::e2e {

QString sample_japanese(int n) {
  static const QString alphabet = QStringLiteral(
      "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
      "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽゃゅょっ"
      "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンヴ"
      "日本語漢字東京大阪名古屋横浜札幌福岡神戸京都仙台広島川崎千葉埼玉静岡新潟熊本鹿児島沖縄"
      "一二三四五六七八九十百千万円年月火水木金土曜時分秒人口山田中村小林佐藤鈴木高橋渡辺伊藤"
      "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝﾞﾟ"
      "、。「」『』・ー～！？（）＜＞＋－＝＠＃＄％＆＊　①②③髙﨑");
  QString out;
  quint32 x = 12345;
  for (int i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    out += alphabet[static_cast<qsizetype>((x >> 8) % static_cast<quint32>(alphabet.size()))];
  }
  return out;
}

QString sample_japanese_for(const QString& program, int n) {
  if (!QFileInfo(program).fileName().contains("gtk")) return sample_japanese(n);
  QString text = sample_japanese(n + n / 10 + 10);
  text.remove(QChar(0xff20));
  return text.left(n);
}

QString sample_ascii(int n) {
  QString out;
  quint32 x = 777;
  for (int i = 0; i < n; ++i) {
    if (i < 95) {
      out += QChar(0x20 + (i * 37) % 95);  // every printable character early on
    } else {
      x = x * 1103515245u + 12345u;
      out += QChar(0x20 + static_cast<int>((x >> 8) % 95));
    }
  }
  return out;
}

QString escape_key_string(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (QStringLiteral("+^%~(){}[]").contains(c)) {
      out += u'{';
      out += c;
      out += u'}';
    } else {
      out += c;
    }
  }
  return out;
}

QString as_lines(const QString& text, int width) {
  QString out;
  for (qsizetype i = 0; i < text.size(); i += width) out += text.mid(i, width) + u'\n';
  return out;
}

QString lines_key_string(const QString& lines) {
  QString out;
  for (const QString& line : lines.split(u'\n', Qt::SkipEmptyParts)) out += escape_key_string(line) + u'~';
  return out;
}

}  // namespace vimble::e2e
