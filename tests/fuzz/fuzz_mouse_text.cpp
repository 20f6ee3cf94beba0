// Any mouse text: every pointer action the run sends has coordinates within
// 0..65535 and a known button code, with a move before each click, and nothing
// but pointer actions reaches the desktop.
#include "fuzz_exec_common.h"

#include <QStringList>

#include <cstdlib>
#include <set>

using namespace vimble;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzz::silence_warnings(), true);
  (void)quiet;
  QString text = fuzz::text_of(data, size);
  if (!text.startsWith(QLatin1String("Mouse"))) text.prepend(QStringLiteral("Mouse:"));
  fuzz::ExecRig rig;
  rig.with_target();
  rig.interp->mouse_text(text);

  static const std::set<int> known = {
      MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,       MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE,
      MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE,     MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_ABSOLUTE,
      MOUSEEVENTF_RIGHTUP | MOUSEEVENTF_ABSOLUTE,    MOUSEEVENTF_MIDDLEDOWN | MOUSEEVENTF_ABSOLUTE,
      MOUSEEVENTF_MIDDLEUP | MOUSEEVENTF_ABSOLUTE};
  bool moved = false;
  int down = 0;
  for (const QString& a : rig.desktop.actions()) {
    const QStringList f = a.split(u':');
    if (f.size() != 4 || f[0] != QLatin1String("mouse")) std::abort();
    bool ok1 = false, ok2 = false, ok3 = false;
    const int flags = f[1].toInt(&ok1, 16);
    const int x = f[2].toInt(&ok2);
    const int y = f[3].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || !known.count(flags)) std::abort();
    if (x < 0 || x > 65535 || y < 0 || y > 65535) std::abort();
    const int button = flags & ~MOUSEEVENTF_ABSOLUTE;
    if (button == MOUSEEVENTF_MOVE) {
      moved = true;
    } else if (button & (MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_MIDDLEDOWN)) {
      if (!moved) std::abort();  // a click where the pointer happened to be
      ++down;
    } else if (--down < 0) {
      std::abort();  // a release without its press
    }
  }
  if (down != 0) std::abort();  // a button left down
  return 0;
}
