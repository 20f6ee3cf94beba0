#pragma once
// How fast and how completely a text typed by some tool reached a typing
// target: shared by the typing benchmarks of both desktops.
#include "typing_target.h"

#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <algorithm>
#include <string>
#include <vector>

namespace vimble::e2e {

// Characters of `expected` missing from `got` (longest common subsequence).
inline int lost_chars(const QString& expected, const QString& got) {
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

struct TypingResult {
  double seconds = 0;
  int lost = 0;
};

// Runs `type`, then waits until every byte arrived or nothing more came for
// 3 s; the time is that of the last byte that arrived.
template <typename F>
TypingResult measure_typing(TypingTarget& target, const QString& text, F type) {
  const QByteArray expected = text.toUtf8();
  target.clear();
  QElapsedTimer t;
  t.start();
  type();
  qint64 size = -1, lastGrowth = t.elapsed();
  for (;;) {
    const qint64 now = target.received().size();
    if (now != size) {
      size = now;
      lastGrowth = t.elapsed();
    }
    if (size >= expected.size() || t.elapsed() - lastGrowth > 3000) break;
    QThread::msleep(2);
  }
  TypingResult r;
  r.seconds = std::max<qint64>(lastGrowth, 1) / 1000.0;
  r.lost = lost_chars(text, QString::fromUtf8(target.wait_for(0, 0, 300)));
  return r;
}

}  // namespace vimble::e2e
