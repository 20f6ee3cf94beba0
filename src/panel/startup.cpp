#include "panel/startup.h"

#include "core/app_state.h"
#include "core/settings.h"
#include "editors/capture_open.h"
#include "editors/command_set_editor.h"
#include "exec/interpreter.h"
#include "exec/run_timers.h"
#include "exec/file_choice_window.h"
#include "panel/panel_window.h"
#include "panel/single_instance.h"
#include "platform/x11/x11_desktop.h"
#include "ui/balloon.h"
#include "ui/placement.h"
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
  // Opened before Qt: Qt's X11 plugin aborts on a display it cannot reach, so
  // an unreachable display is reported plainly here instead.
  QString error;
  std::unique_ptr<Desktop> desktop = make_x11_desktop(&error);
  if (!desktop) {
    std::fprintf(stderr, "vimble: no display to show the panel on: %s\n", qPrintable(error));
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
  QtRunTimers timers;
  FileChoiceHost files(state, dialogs);
  PanelWindow panel(state, dialogs);
  dialogs.set_owner(&panel);
  Interpreter interpreter(state, *desktop, dialogs, panel, timers, files);

  panel.onButtonClick = [&interpreter](int n) { interpreter.click(n); };
  panel.onCloseTarget = [&interpreter] { interpreter.close_target(); };
  panel.onStopRuns = [&interpreter] { interpreter.stop_runs(); };
  panel.set_command_settings_handler([&] {
    CommandSetEditor editor(state, dialogs, &panel);
    editor.onCloseTarget = [&interpreter] { interpreter.close_target(); };
    // Recorded points are scaled against the screen that replay maps onto.
    editor.onCaptureRequested = [&](int k) {
      open_capture_window(editor, state.captureText, k, desktop->screen_size());
    };
    editor.adjustSize();
    centre_on_screen(&editor);
    editor.exec();
  });
  // PointerTimer hides the panel's balloons and also times the mouse waits.
  panel.use_external_balloon_timer([&timers] {
    if (!timers.is_active(RunTimers::PointerTimer)) timers.start(RunTimers::PointerTimer);
  });
  QObject::connect(&timers, &RunTimers::pointer_tick, panel.balloon(), &Balloon::timer_tick);
  QObject::connect(&instance, &SingleInstance::activate_requested, &panel, &PanelWindow::bring_to_front);

  if (!panel.start_up()) return 1;
  QObject::connect(&panel, &PanelWindow::closed_down, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  panel.show();
  return app.exec();
}
}  // namespace vimble
