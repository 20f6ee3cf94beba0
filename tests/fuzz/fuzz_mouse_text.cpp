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

  static const std::set<QString> presses = {QStringLiteral("left-down"), QStringLiteral("right-down"),
                                            QStringLiteral("middle-down")};
  static const std::set<QString> releases = {QStringLiteral("left-up"), QStringLiteral("right-up"),
                                             QStringLiteral("middle-up")};
  bool moved = false;
  int down = 0;
  for (const QString& a : rig.desktop.actions()) {
    const QStringList f = a.split(u':');
    if (f.size() != 4 || f[0] != QLatin1String("mouse")) std::abort();
    bool ok2 = false, ok3 = false;
    const int x = f[2].toInt(&ok2);
    const int y = f[3].toInt(&ok3);
    if (!ok2 || !ok3) std::abort();
    if (x < 0 || x > 65535 || y < 0 || y > 65535) std::abort();
    if (f[1] == QLatin1String("move")) {
      moved = true;
    } else if (presses.count(f[1])) {
      if (!moved) std::abort();  // a click where the pointer happened to be
      ++down;
    } else if (!releases.count(f[1]) || --down < 0) {
      std::abort();  // an unknown action, or a release without its press
    }
  }
  if (down != 0) std::abort();  // a button left down
  return 0;
}
