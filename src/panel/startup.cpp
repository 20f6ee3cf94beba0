#include "panel/startup.h"

#include <QApplication>
#include <cstdio>

namespace vimble {
int run_vimble(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fprintf(stderr, "vimble: no display to show the panel on (DISPLAY is not set)\n");
    return 1;
  }
  QApplication app(argc, argv);
  return 0;
}
}  // namespace vimble
