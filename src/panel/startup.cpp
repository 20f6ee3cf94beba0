#include "panel/startup.h"

#include "core/app_state.h"
#include "core/settings.h"
#include "panel/panel_window.h"
#include "panel/single_instance.h"
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

namespace vimble {
int run_vimble(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fprintf(stderr, "vimble: no display to show the panel on (DISPLAY is not set)\n");
    return 1;
  }
  QApplication app(argc, argv);
  // The panel ends the program itself, after saving; the version window must not.
  app.setQuitOnLastWindowClosed(false);

  AppState state;
  state.appName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  if (state.appName.isEmpty()) state.appName = QStringLiteral("vimble");
  state.programFolder = find_program_folder(QCoreApplication::applicationDirPath());

  // A second copy hands over to the first and ends, reading and writing nothing.
  SingleInstance instance(instance_key(state.programFolder));
  if (!instance.acquire()) return 0;

  QtDialogs dialogs;
  PanelWindow panel(state, dialogs);
  dialogs.setOwner(&panel);
  QObject::connect(&instance, &SingleInstance::activateRequested, &panel, &PanelWindow::bringToFront);
  if (!panel.startUp()) return 1;
  QObject::connect(&panel, &PanelWindow::closedDown, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  panel.show();
  return app.exec();
}
}  // namespace vimble
