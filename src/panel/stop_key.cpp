#include "panel/stop_key.h"

#include <cstdio>

namespace vimble {

bool start_stop_key(Desktop& desktop, PanelWindow& panel, const QString& keyName) {
  if (keyName.isEmpty()) {
    desktop.grab_stop_key(QString(), nullptr, nullptr);
    return false;
  }
  QString why;
  const bool grabbed = desktop.grab_stop_key(
      keyName,
      [&panel] { panel.press_stop(); },
      &why);
  if (!grabbed) std::fprintf(stderr, "vimble: the STOP key %s; it will not stop runs\n", qPrintable(why));
  return grabbed;
}

}  // namespace vimble
