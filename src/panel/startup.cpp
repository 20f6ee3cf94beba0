#include "panel/startup.h"

#include "core/app_state.h"
#include "core/settings.h"
#include "exec/interpreter.h"
#include "exec/run_timers.h"
#include "exec/file_choice_window.h"
#include "panel/ending_signals.h"
#include "panel/panel_window.h"
#include "panel/single_instance.h"
#include "platform/x11/x11_desktop.h"
#include "ui/balloon.h"
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace vimble {
namespace {

// Set while the panel lives. Qt and Xlib end the process with exit() when
// the X connection breaks; the settings are still saved then.
std::function<void()> saveOnExit;
void save_on_exit() {
  if (!saveOnExit) return;
  const auto save = std::move(saveOnExit);
  saveOnExit = nullptr;
  save();
  std::fprintf(stderr, "vimble: the X connection closed: settings saved\n");
}

}  // namespace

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

  // A press on a slot's button in the instant its run ends finds the button
  // still disabled; it runs as soon as the run is over instead of being lost.
  panel.onDisabledButtonPress = [&interpreter](int n) { interpreter.disabled_button_pressed(n); };
  panel.onButtonClick = [&interpreter, &panel](int n) {
    interpreter.click(n);
    const int late = interpreter.take_late_click();
    if (late < 0) return;
    QMetaObject::invokeMethod(
        &panel,
        [&panel, late] {
          QPushButton* b = panel.button(late);
          if (b && b->isEnabled() && b->isVisible() && panel.onButtonClick) panel.onButtonClick(late);
        },
        Qt::QueuedConnection);
  };
  panel.onCloseTarget = [&interpreter] { interpreter.close_target(); };
  panel.onStopRuns = [&interpreter] { interpreter.stop_runs(); };
  // PointerTimer hides the panel's balloons and also times the mouse waits.
  panel.use_external_balloon_timer([&timers] {
    if (!timers.is_active(RunTimers::PointerTimer)) timers.start(RunTimers::PointerTimer);
  });
  QObject::connect(&timers, &RunTimers::pointer_tick, panel.balloon(), &Balloon::timer_tick);
  QObject::connect(&instance, &SingleInstance::activate_requested, &panel, &PanelWindow::bring_to_front);

  if (!panel.start_up()) return 1;
  // A session that ends sends these: the run stops, nothing stays pressed or
  // rebound, the settings are saved, and the event loops unwind.
  EndingSignals endings([&](int sig) {
    interpreter.stop_runs();
    desktop->release_all();
    panel.save_at_end();
    std::fprintf(stderr, "vimble: ended by %s: run stopped, keys released, settings saved\n",
                 signal_name(sig));
    QCoreApplication::exit(128 + sig);
  });
  QObject::connect(&panel, &PanelWindow::closed_down, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  static const bool hooked = std::atexit(save_on_exit) == 0;
  if (hooked) saveOnExit = [&panel] { panel.save_at_end(); };
  panel.show();
  const int code = app.exec();
  saveOnExit = nullptr;
  return code;
}
}  // namespace vimble
