#include "ui/stacking.h"

#include <QWidget>
#include <QWindow>

namespace vimble {

namespace {
void set_topmost(QWidget* w, bool on) {
  Qt::WindowFlags flags = w->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  if (flags == w->windowFlags()) return;
  if (QWindow* handle = w->windowHandle(); handle && w->isVisible()) {
    // QWidget::setWindowFlags would hide the window; telling the widget and
    // its native window separately changes the state (_NET_WM_STATE_ABOVE on
    // X11) while the window stays mapped where it is.
    w->overrideWindowFlags(flags);
    handle->setFlags(flags);
  } else {
    w->setWindowFlags(flags);
  }
}
}  // namespace

void set_zorder(QWidget* window, int code) {
  if (!window) return;
  QWidget* w = window->window();
  switch (code) {
    case 1:
      w->lower();
      break;
    case 2:
      set_topmost(w, true);
      w->raise();
      break;
    case 3:
      set_topmost(w, false);
      w->raise();
      break;
    default:
      w->raise();
      break;
  }
}

bool is_topmost(const QWidget* window) {
  return window && window->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

}  // namespace vimble
