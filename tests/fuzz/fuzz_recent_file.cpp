// Any bytes as the recent-file file: reading, the start-up check, the list
// operations and writing back must hold the list's shape.
#include "core/recent.h"
#include "core/settings.h"
#include "core/sjis.h"
#include "fuzz_common.h"

#include <cstdlib>

using namespace vimble;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::put(QStringLiteral("fuzz.ini"), data, size);
  static const bool files = [] {
    for (const char* n : {"a.vmb", "b.vmb", "ｶﾞ.vmb"}) fuzz::put(QString::fromUtf8(n), nullptr, 0);
    return true;
  }();
  (void)files;

  AppState state = fuzz::fresh_state();
  setting_read(state);
  for (const QString& name : state.settings.recentFiles)
    if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n'))) std::abort();

  recent_check(state);
  bool gap = false;
  for (const QString& name : state.settings.recentFiles) {
    if (name.isEmpty()) gap = true;
    else if (gap || !name.endsWith(QStringLiteral(".vmb"))) std::abort();
  }
  if (!state.settings.recentFiles[0].isEmpty()) recent_mark(state, 1);

  const QString pick = from_sjis(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).left(8));
  recent_add(state, QStringLiteral("b.vmb"));
  recent_remove(state, pick);
  recent_add(state, pick.isEmpty() ? QStringLiteral("x.vmb") : pick);
  recent_remove(state, QStringLiteral("a.vmb"));
  if (state.recentIndex < -1 || state.recentIndex > 9) std::abort();
  if (state.recentIndex >= 0 && state.settings.recentFiles[size_t(state.recentIndex)].isEmpty())
    std::abort();
  for (int k = 1; k <= 10; ++k)
    if (state.recentItems[size_t(k)].visible == state.settings.recentFiles[size_t(k - 1)].isEmpty())
      std::abort();

  close_panel_state(state, 0, 0, 0, 0);
  return 0;
}
