#include "ui/placement.h"

#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vimble {

QSize screen_size_tw() {
  QSize px(1024, 768);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QScreen* s = app->primaryScreen()) px = s->geometry().size();
  return {static_cast<int>(pixels_to_twips(px.width())), static_cast<int>(pixels_to_twips(px.height()))};
}

QPoint centred_pos_tw(const QSize& w, const QSize& s) {
  return {(s.width() - w.width()) / 2, (s.height() - w.height()) / 2};
}

void centre_on_screen(QWidget* window, bool clampAtZero) {
  if (!window) return;
  QSize wTw(static_cast<int>(pixels_to_twips(window->width())), static_cast<int>(pixels_to_twips(window->height())));
  QPoint p = centred_pos_tw(wTw, screen_size_tw());
  if (clampAtZero) p = QPoint(std::max(0, p.x()), std::max(0, p.y()));
  window->move(twips_to_pixels(p.x()), twips_to_pixels(p.y()));
}

}  // namespace vimble
