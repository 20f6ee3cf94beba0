#include "panel/startup.h"

#include "core/app_state.h"
#include "core/recovery.h"
#include "core/settings.h"
#include "core/unsaved_set.h"
#include "editors/editor_windows.h"
#include "exec/interpreter.h"
#include "exec/run_timers.h"
#include "exec/file_choice_window.h"
#include "panel/ending_signals.h"
#include "panel/hotkey_binding.h"
#include "panel/panel_window.h"
#include "panel/single_instance.h"
#include "panel/slot_commands.h"
#include "panel/stop_key.h"
#include "platform/input_method_desktop.h"
#include "platform/wayland/sway_ipc.h"
#include "platform/wayland/wayland_desktop.h"
#include "platform/x11/x11_desktop.h"
#include "texteditor/editor_dialogs.h"
#include "texteditor/read_me.h"
#include "ui/balloon.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_translations.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace vimble {

CommandLine parse_command_line(const QStringList& args, const QString& workingDir) {
  CommandLine cl;
  auto fail = [&cl](const QString& why) {
    cl.action = CommandLine::Action::Error;
    cl.error = why;
    return cl;
  };
  bool optionsEnded = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    const bool remote = !optionsEnded && (arg == QLatin1String("--press") || arg.startsWith(QLatin1String("--press=")) ||
                                          arg == QLatin1String("--stop") || arg == QLatin1String("--list"));
    if (remote) {
      if (!cl.request.isEmpty() || !cl.file.isEmpty())
        return fail(QStringLiteral("%1 goes alone").arg(arg.section(QLatin1Char('='), 0, 0)));
      if (arg == QLatin1String("--press")) {
        if (i + 1 >= args.size()) return fail(QStringLiteral("--press needs a slot number or name"));
        cl.request = QStringLiteral("press ") + args[++i];
      } else if (arg.startsWith(QLatin1String("--press="))) {
        cl.request = QStringLiteral("press ") + arg.mid(8);
      } else {
        cl.request = arg.mid(2);
      }
      if (cl.request == QLatin1String("press ")) return fail(QStringLiteral("--press needs a slot number or name"));
      cl.action = CommandLine::Action::Remote;
    } else if (!optionsEnded && arg == QLatin1String("--")) {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
      cl.action = CommandLine::Action::Help;
      return cl;
    } else if (!optionsEnded && arg == QLatin1String("--version")) {
      cl.action = CommandLine::Action::Version;
      return cl;
    } else if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
      return fail(QStringLiteral("unknown option %1").arg(arg));
    } else if (!cl.request.isEmpty()) {
      return fail(QStringLiteral("a command file goes without --press, --stop and --list"));
    } else if (!cl.file.isEmpty()) {
      return fail(QStringLiteral("one command file at a time"));
    } else {
      cl.file = QDir::cleanPath(QDir(workingDir).absoluteFilePath(arg));
    }
  }
  if (cl.file.isEmpty()) return cl;
  // Command files always carry ".vmb" (exact case): any other name would be
  // loaded as a different file, the one the name rule makes of it.
  if (!cl.file.endsWith(QLatin1String(".vmb"))) return fail(QStringLiteral("%1: a command file's name ends in .vmb").arg(cl.file));
  const QFileInfo info(cl.file);
  if (!info.exists()) return fail(QStringLiteral("%1: no such file").arg(cl.file));
  if (!info.isFile() || !info.isReadable()) return fail(QStringLiteral("%1: not a readable file").arg(cl.file));
  return cl;
}

QString help_text() {
  return QStringLiteral(
      "Usage: vimble [FILE.vmb]\n"
      "       vimble --press N|NAME | --stop | --list\n"
      "Vimble drives other programs for you: a floating panel of buttons that start a\n"
      "target program and replay stored key strokes, texts, waits and mouse clicks into it.\n"
      "\n"
      "  FILE.vmb     start with this command file loaded; when Vimble already runs for\n"
      "               the same program folder, that panel loads it and comes to the front\n"
      "  --press N    click the button of slot N (1-based) on the running panel\n"
      "  --press NAME click the button of the first slot named NAME\n"
      "  --stop       stop the running panel's runs, as STOP does\n"
      "  --list       print the running panel's slots: number, name, hotkey (tab-separated)\n"
      "               exit codes: 0 done, 1 no running panel, 2 no such slot or bad arguments\n"
      "  -h, --help   show this help and exit\n"
      "  --version    show the version and exit\n"
      "\n"
      "Program folder (key.txt, command files, recent-file list): $VIMBLE_HOME when set,\n"
      "else the executable's folder when it holds key.txt, else $XDG_DATA_HOME/vimble\n"
      "(~/.local/share/vimble). Settings: $XDG_CONFIG_HOME/vimble/vimble.ini.\n"
      "Vimble needs an X11 display; in a Wayland session it runs on XWayland.\n");
}

QString version_line() { return QStringLiteral("Vimble ") + kVersionText + QLatin1Char('\n'); }

bool is_wayland_session() {
  return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString xwayland_notice(const QString& why) {
  const QString notice = QStringLiteral(
      "Wayland のセッションでは、Vimble は XWayland の上で動きます。\r"
      "キーとクリックが届くのは、XWayland の上で動くプログラム (X11 のプログラム) だけです。"
      "Vimble が起動するプログラムには、X11 を使うよう伝えます (Qt, GTK, SDL)。\r"
      "\r"
      "In a Wayland session Vimble runs on XWayland: its keys and clicks reach only programs "
      "that run under XWayland (X11 programs). Vimble asks the programs it starts to use X11 "
      "(Qt, GTK, SDL).");
  return why.isEmpty() ? notice : notice + QStringLiteral("\r\r(%1)").arg(why);
}

namespace {

// Shown once per user: remembered in the settings store as soon as it was shown.
void notice_xwayland_once(const QString& appName, Dialogs& dialogs, const QString& why) {
  QSettings store(QSettings::IniFormat, QSettings::UserScope, appName, appName);
  const QString key = QStringLiteral("Desktop/XWaylandNoticeShown");
  if (store.value(key).toInt() == 1) return;
  store.setValue(key, 1);
  store.sync();
  dialogs.message(xwayland_notice(why), Dialogs::Icon::Information);
}

int print(std::FILE* to, const QString& text, int code) {
  std::fputs(text.toLocal8Bit().constData(), to);
  return code;
}

// --press, --stop, --list: handed to the panel that runs for this program
// folder; no display is needed and nothing is read or written here.
int ask_panel(const QString& request) {
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  const QString folder = locate_program_folder(QFileInfo(exe.symLinkTarget()).absolutePath());
  const InstanceAnswer answer = ask_running_copy(instance_key(folder), request);
  if (!answer.reached) return print(stderr, QStringLiteral("vimble: no running panel for %1\n").arg(folder), 1);
  if (answer.code == 0) return print(stdout, answer.text, 0);
  return print(stderr, QStringLiteral("vimble: %1\n").arg(answer.text), answer.code);
}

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

// Calls `then` from the event loop once the window has been painted on the
// screen for the first time, or after `latestMs` if it never is.
class AfterFirstExpose : public QObject {
 public:
  AfterFirstExpose(QWindow* window, int latestMs, std::function<void()> then)
      : QObject(window), then_(std::move(then)) {
    window->installEventFilter(this);
    QTimer::singleShot(latestMs, this, [this] { call(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Queued: the window paints itself when this returns.
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
      QTimer::singleShot(0, this, [this] { call(); });
    return false;
  }

 private:
  void call() {
    if (!then_) return;
    parent()->removeEventFilter(this);
    std::exchange(then_, nullptr)();
  }
  std::function<void()> then_;
};

// sway may list a window a moment after the window is shown: asked again
// every 50 ms, tries times.
void place_on_sway(QWidget& panel, QPoint placed, int tries) {
  QString why;
  if (sway_place_x11_window(panel.winId(), placed, &why)) return;
  if (tries > 1)
    QTimer::singleShot(50, &panel, [&panel, placed, tries] { place_on_sway(panel, placed, tries - 1); });
  else
    std::fprintf(stderr, "vimble: the panel stays where sway put it: %s\n", qPrintable(why));
}

}  // namespace

int run_vimble(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
  const CommandLine cl = parse_command_line(args, QDir::currentPath());
  switch (cl.action) {
    case CommandLine::Action::Help: return print(stdout, help_text(), 0);
    case CommandLine::Action::Version: return print(stdout, version_line(), 0);
    case CommandLine::Action::Error:
      return print(stderr, QStringLiteral("vimble: %1\nTry 'vimble --help'.\n").arg(cl.error), 2);
    case CommandLine::Action::Remote: return ask_panel(cl.request);
    case CommandLine::Action::Run: break;
  }

  // The panel is an X11 window: in a Wayland session it lives on XWayland.
  const bool wayland = is_wayland_session();
  const QByteArray askedPlatform = qgetenv("QT_QPA_PLATFORM");
  qputenv("QT_QPA_PLATFORM", "xcb");
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "vimble: no display to show the panel on (DISPLAY is not set)%s\n",
                 wayland ? "; in a Wayland session Vimble needs XWayland" : "");
    return 1;
  }
  // Opened before Qt: Qt's X11 plugin aborts on a display it cannot reach, so
  // an unreachable display is reported plainly here instead.
  QString error;
  std::unique_ptr<Desktop> platformDesktop = make_x11_desktop(&error);
  if (!platformDesktop) {
    std::fprintf(stderr, "vimble: no display to show the panel on: %s\n", qPrintable(error));
    return 1;
  }
  // Keys, clicks and windows go through the compositor when it offers the
  // protocols for them; else through X11, which reaches XWayland programs only.
  QString waylandWhy;
  bool nativeWayland = false;
  if (wayland) {
    if (std::unique_ptr<Desktop> native = make_wayland_desktop(platformDesktop, &waylandWhy)) {
      platformDesktop = std::move(native);
      nativeWayland = true;
    } else {
      // Target programs started from the panel inherit this: Qt, GTK and SDL
      // programs then run under XWayland too, where the keys reach them.
      qputenv("GDK_BACKEND", "x11");
      qputenv("SDL_VIDEODRIVER", "x11");
    }
  }
  // A write past a file-size limit must fail with an error the program reports,
  // not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  use_qt_own_dialogs();
  QApplication app(argc, argv);
  // The programs the panel starts run natively when the compositor drives them.
  if (nativeWayland) {
    if (askedPlatform.isNull())
      qunsetenv("QT_QPA_PLATFORM");
    else
      qputenv("QT_QPA_PLATFORM", askedPlatform);
  }
  install_japanese_qt_texts(app);
  // The panel ends the program itself, after saving; the version window must not.
  app.setQuitOnLastWindowClosed(false);
  app.setDesktopFileName(QStringLiteral("io.github.vimble.Vimble"));

  AppState state;
  // The target's input method passes the keys of a run through unconverted
  // (the InputMethodOff setting); it lives no longer than the application,
  // which its D-Bus connections need.
  Desktop& inner = *platformDesktop;
  InputMethodDesktop imDesktop(inner, make_input_method_buses([&inner] { return inner.keyboard_layout(); }),
                               [&state] { return state.settings.inputMethodOff != 0; });
  Desktop* const desktop = &imDesktop;
  state.appName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  if (state.appName.isEmpty()) state.appName = QStringLiteral("vimble");
  state.programFolder = find_program_folder(QCoreApplication::applicationDirPath(), state.appName);

  // A second copy hands over to the first (with the file to load) and ends,
  // reading and writing nothing.
  SingleInstance instance(instance_key(state.programFolder));
  if (!instance.acquire(cl.file)) return 0;
  if (nativeWayland)
    std::fprintf(stderr, "vimble: Wayland session: keys, clicks and windows go through the compositor\n");
  else if (wayland)
    std::fprintf(stderr, "vimble: Wayland session: running on XWayland; keys and clicks reach only X11 programs (%s)\n",
                 qPrintable(waylandWhy));

  QtDialogs dialogs;
  QtRunTimers timers;
  FileChoiceHost files(state, dialogs);
  PanelWindow panel(state, dialogs);
  // A tiling compositor (sway) floats a dialog at its own size, where it
  // would tile a plain window over the whole screen.
  if (wayland) panel.setWindowFlag(Qt::Dialog, true);
  dialogs.set_owner(&panel);
  Interpreter interpreter(state, *desktop, dialogs, panel, timers, files);

  // Hotkeys run their slot as a click on its button would, once the key is
  // let go; the grabs wait for the panel as the STOP key does.
  std::function<void(int, quint32)> clickButton;
  // Whether button n could take a mouse click now: not while one of the
  // panel's windows waits for the user, nor while it is disabled (its run).
  const auto clickable = [&panel](int n, QString* why) {
    QPushButton* b = panel.button(n);
    if (QApplication::activeModalWidget()) {
      if (why) *why = QStringLiteral("the panel cannot be clicked now: one of its windows waits for the user");
      return false;
    }
    if (!b || !b->isEnabled() || !b->isVisible()) {
      if (why) *why = QStringLiteral("the button of %1 cannot be clicked now (its run goes on)").arg(panel.button_caption(n));
      return false;
    }
    return true;
  };
  HotkeyBinding hotkeys(state, *desktop, [&](int slot) {
    const int n = slot_button(state, panel, slot);
    if (clickable(n, nullptr)) clickButton(n, 0);
  });

  // What the first panel does not need waits until it is on the screen: the
  // desktop's own start-up work, the STOP key and the hotkeys. A run that
  // comes first does it first.
  bool startedUp = false;
  const std::function<void()> finishStartUp = [&] {
    if (std::exchange(startedUp, true)) return;
    desktop->finish_start_up();
    start_stop_key(*desktop, panel, state.settings.stopKey);
    hotkeys.update();
  };
  panel.onButtonsUpdated = [&] {
    if (startedUp) hotkeys.update();
  };

  // A press on a slot's button in the instant its run ends finds the button
  // still disabled; it runs as soon as the run is over instead of being lost.
  panel.onDisabledButtonPress = [&interpreter](int n) { interpreter.disabled_button_pressed(n); };
  clickButton = [&interpreter, &panel, &finishStartUp](int n, quint32 time) {
    finishStartUp();
    interpreter.click(n, time);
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
  panel.onButtonClick = [&clickButton, &panel](int n) { clickButton(n, panel.last_button_input_time()); };
  // vimble --press, --stop, --list from scripts and compositor key bindings.
  RemoteActions remote;
  remote.press = [&](int n, QString* why) {
    if (!clickable(n, why)) return false;
    // Answered first: the run may take long.
    QTimer::singleShot(0, &panel, [&clickButton, n] { clickButton(n, 0); });
    return true;
  };
  remote.stop = [&panel] { panel.press_stop(); };
  instance.onRequest = [&](const QString& request) {
    const RemoteAnswer a = answer_request(request, state, panel, remote);
    return std::make_pair(a.code, a.text);
  };
  panel.onCloseTarget = [&interpreter] { interpreter.close_target(); };
  panel.onStopRuns = [&interpreter] { interpreter.stop_runs(); };
  const std::function<void()> closeTarget = [&interpreter] { interpreter.close_target(); };
  // The panel runs its activation step when these return; the recent list may have changed.
  panel.set_command_settings_handler([&] {
    open_command_set_editor(state, dialogs, &panel, closeTarget, desktop->screen_size(),
                            [&hotkeys](int slot, const QString& combination, QString* message) {
                              return hotkeys.check(slot, combination, message);
                            });
    panel.sync_recent_menu();
  });
  panel.set_open_file_handler([&] {
    open_command_file_chooser(state, dialogs, &panel, closeTarget);
    panel.sync_recent_menu();
  });
  // PointerTimer hides the panel's balloons and also times the mouse waits.
  panel.use_external_balloon_timer([&timers] {
    if (!timers.is_active(RunTimers::PointerTimer)) timers.start(RunTimers::PointerTimer);
  });
  QObject::connect(&timers, &RunTimers::pointer_tick, panel.balloon(), &Balloon::timer_tick);
  QObject::connect(&instance, &SingleInstance::activate_requested, &panel, &PanelWindow::bring_to_front);
  QObject::connect(&instance, &SingleInstance::open_requested, &panel, &PanelWindow::open_when_free);

  // The read-me opens in the text editor; its message boxes belong to it, and
  // to the panel while no editor is open.
  QtDialogs editorBoxes(&panel);
  QtEditorDialogs editorDialogs;
  TextEditorHost editors(editorBoxes, editorDialogs);
  editors.onEditorCreated = [&editorBoxes, &panel](QWidget* editor) {
    editorBoxes.set_owner(editor);
    QObject::connect(editor, &QObject::destroyed, [&editorBoxes, &panel] { editorBoxes.set_owner(&panel); });
  };
  panel.set_read_me_handler([&editors, &state] {
    editors.show_read_me(QDir(state.programFolder).filePath(QStringLiteral("ReadMe.txt")));
  });

  if (!panel.start_up()) return 1;
  // A session that ends sends these: the run stops, nothing stays pressed or
  // rebound, the settings are saved, and the event loops unwind.
  EndingSignals endings([&](int sig) {
    interpreter.stop_runs();
    desktop->release_all();
    // Nobody can be asked now: unsaved work goes to the recovery file.
    const bool unsaved = has_unsaved_changes(state);
    const bool kept = write_recovery(state);
    panel.save_at_end();
    std::fprintf(stderr, "vimble: ended by %s: run stopped, keys released, settings saved\n",
                 signal_name(sig));
    if (unsaved)
      std::fprintf(stderr, "vimble: the unsaved command set %s %s\n",
                   kept ? "is kept for the next start in" : "could not be kept in",
                   qPrintable(recovery_path(state)));
    QCoreApplication::exit(128 + sig);
  });
  QObject::connect(&panel, &PanelWindow::closed_down, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  static const bool hooked = std::atexit(save_on_exit) == 0;
  if (hooked) saveOnExit = [&panel] { panel.save_at_end(); };
  const QPoint placed = panel.pos();
  panel.show();
  new AfterFirstExpose(panel.windowHandle(), 1000, finishStartUp);
  // sway puts a floating X11 window in the middle of the screen whatever it
  // asks for: the panel is moved back to its place once it is there.
  if (wayland && sway_ipc_available()) {
    new AfterFirstExpose(panel.windowHandle(), 1000, [&panel, placed] { place_on_sway(panel, placed, 40); });
  }
  panel.offer_recovered_set();
  if (!cl.file.isEmpty()) panel.open_command_file(cl.file);
  if (wayland && !nativeWayland) {
    QTimer::singleShot(0, &panel, [&state, &dialogs, waylandWhy] { notice_xwayland_once(state.appName, dialogs, waylandWhy); });
  }
  const int code = app.exec();
  saveOnExit = nullptr;
  // The keys go back while the event loop that reads them still exists.
  hotkeys.release();
  desktop->grab_stop_key(QString(), nullptr, nullptr);
  return code;
}

}  // namespace vimble
