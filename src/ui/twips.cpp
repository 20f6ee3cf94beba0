#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace vimble {

double logical_dpi() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* s = app->primaryScreen()) return s->logicalDotsPerInch();
  }
  return 96.0;
}

int twips_to_pixels(double twips) { return static_cast<int>(std::lround(twips * logical_dpi() / 1440.0)); }

double pixels_to_twips(int pixels) { return pixels * 1440.0 / logical_dpi(); }

}  // namespace vimble
