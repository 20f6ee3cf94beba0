#include "ui/window_frame.h"

#include "ui/twips.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace vimble {

QToolBar* frame_window(QWidget* window, QMenuBar* menuBar, QWidget* client) {
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar);
  layout->addWidget(client);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  auto* toolbar = new QToolBar(client);
  toolbar->setObjectName(QStringLiteral("toolbar"));
  toolbar->setGeometry(0, 0, client->width(), twips_to_pixels(420));
  return toolbar;
}

QAction* toolbar_action(const QToolBar* toolbar, const QString& key) {
  for (QAction* a : toolbar->actions())
    if (a->objectName() == key) return a;
  return nullptr;
}

}  // namespace vimble
