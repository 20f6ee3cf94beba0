#include "panel/stop_key.h"

#include <QPushButton>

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
      [&panel] {
        // The button itself, so that the key does what a click does and only
        // when a click could.
        QPushButton* stop = panel.button(panel.stop_button());
        if (stop && stop->isEnabled()) stop->click();
      },
      &why);
  if (!grabbed) std::fprintf(stderr, "vimble: the STOP key %s; it will not stop runs\n", qPrintable(why));
  return grabbed;
}

}  // namespace vimble
