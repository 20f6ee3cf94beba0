// Drives the X11 desktop services against real programs on a private X server
// (run through scripts/with-x). One scenario per invocation; exit 0 = passed.
#include "platform/x11/x11_desktop.h"
#include "typing_target.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

using namespace vimble;
using namespace vimble::e2e;

namespace {

void nap(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Context {
  std::unique_ptr<Desktop> desktop;
  QString recorder;  // or the entry program
  QStringList extra;
};

int type_ascii(Context& cx) {
  TypingTarget xt;
  QString why;
  if (!xt.start(*cx.desktop, cx.recorder, &why)) {
    check(false, why);
    return 1;
  }
  const QString plain = sample_ascii(400);
  expect_typed(*cx.desktop, xt, escape_key_string(plain), plain.toUtf8(), QStringLiteral("every printable ASCII character"));

  check_key_syntax(*cx.desktop, xt);

  // A malformed text sends nothing at all, and the next one still goes through.
  xt.clear();
  const bool rejected = !cx.desktop->send_keys(QStringLiteral("abc{TAB"), true);
  const bool typed = cx.desktop->send_keys(QStringLiteral("ok"), true);
  const QByteArray got = xt.wait_for(2, 5000);
  check(rejected && typed && got == "ok", QStringLiteral("malformed text sends nothing (got \"%1\")").arg(QString::fromUtf8(got)));
  cx.desktop->release_all();
  return 0;
}

int type_japanese(Context& cx) {
  TypingTarget xt;
  QString why;
  if (!xt.start(*cx.desktop, cx.recorder, &why)) {
    check(false, why);
    return 1;
  }
  const QString text = sample_japanese(300);
  expect_typed(*cx.desktop, xt, text, text.toUtf8(), QStringLiteral("300 Japanese characters"));
  // Again at once: the bindings still in place must still be right.
  expect_typed(*cx.desktop, xt, text + text, (text + text).toUtf8(), QStringLiteral("600 Japanese characters again"));
  // Mixed with keyboard characters, modifiers and named keys.
  expect_typed(*cx.desktop, xt, QStringLiteral("+(ｱ)x漢{TAB}y{あ 3}é€ÉÅ~日本語 abc"),
               QStringLiteral("ｱx漢\tyあああé€ÉÅ\r日本語 abc").toUtf8(), QStringLiteral("mixed text"));
  cx.desktop->release_all();
  // The spare keycodes are given back: nothing typed afterwards is garbled.
  expect_typed(*cx.desktop, xt, QStringLiteral("after"), "after", QStringLiteral("typing after release_all"));
  return 0;
}

QByteArray keymap_dump() {
  QByteArray out;
  run_tool("xkbcomp", {"-xkb", QString::fromLocal8Bit(qgetenv("DISPLAY")), "-"}, &out);
  return out;
}

// A Qt or GTK entry (cx.recorder) gets 2,000 distinct-heavy Japanese
// characters byte for byte, and the keyboard map is as before afterwards.
// --load: two busy processes compete for the processors meanwhile.
// --no-pong: passed on to the entry, which then never answers pings.
// --sync: passed on to the entry (the lagging reader), which then answers
// through frame synchronisation instead of clearing what is exposed.
int type_entry(Context& cx) {
  std::vector<std::unique_ptr<QProcess>> loads;
  if (cx.extra.contains("--load")) {
    for (int i = 0; i < 2; ++i) {
      auto p = std::make_unique<QProcess>();
      p->setStandardOutputFile(QProcess::nullDevice());
      p->start("yes", {});
      check(p->waitForStarted(), "a busy process runs beside");
      loads.push_back(std::move(p));
    }
  }
  const QByteArray before = keymap_dump();
  check(!before.isEmpty(), "xkbcomp dumps the keyboard map");
  TypingTarget target;
  QString why;
  QStringList entryArgs;
  for (const char* passed : {"--no-pong", "--sync"})
    if (cx.extra.contains(passed)) entryArgs << passed;
  if (!target.start_entry(*cx.desktop, cx.recorder, entryArgs, &why)) {
    check(false, why);
    return 1;
  }
  // In lines of 100, as one fills an entry: a toolkit lays the whole line
  // out again for every character, which would measure that, not the keys.
  const QString japanese = sample_japanese_for(cx.recorder, 2000);
  const QString text = as_lines(japanese, 100);
  expect_typed(*cx.desktop, target, lines_key_string(text), text.toUtf8(), "2000 Japanese characters in lines of 100");
  expect_typed(*cx.desktop, target, QStringLiteral("+(ｱ)x漢y{あ 3}é€ÉÅ日本語 abc~"), QStringLiteral("ｱx漢yあああé€ÉÅ日本語 abc\n").toUtf8(),
               "mixed text");
  cx.desktop->release_all();
  const QByteArray after = keymap_dump();
  check(after == before, QStringLiteral("the keyboard map is the same afterwards (%1 and %2 bytes)").arg(before.size()).arg(after.size()));
  if (after != before) {
    QTemporaryDir dir;
    dir.setAutoRemove(false);
    QFile a(dir.filePath("before.xkb")), b(dir.filePath("after.xkb"));
    if (a.open(QIODevice::WriteOnly)) a.write(before);
    if (b.open(QIODevice::WriteOnly)) b.write(after);
    std::printf("keymaps kept in %s\n", qPrintable(dir.path()));
  }
  for (auto& p : loads) {
    p->kill();
    p->waitForFinished();
  }
  return 0;
}

int held_keys(Context& cx) {
  TypingTarget xt;
  QString why;
  if (!xt.start(*cx.desktop, cx.recorder, &why)) {
    check(false, why);
    return 1;
  }
  // The user holds Shift while a run types.
  run_tool("xdotool", {"keydown", "Shift_L"});
  expect_typed(*cx.desktop, xt, QStringLiteral("abc{+}1~日本"), QStringLiteral("abc+1\r日本").toUtf8(),
               QStringLiteral("text typed while Shift is held"));
  xt.clear();
  run_tool("xdotool", {"key", "a"});
  QByteArray got = xt.wait_for(1, 5000);
  check(got == "A", QStringLiteral("Shift is still held afterwards (got \"%1\")").arg(QString::fromUtf8(got)));
  run_tool("xdotool", {"keyup", "Shift_L"});

  // Caps Lock on: typed text is unaffected and the lock stays on.
  run_tool("xdotool", {"key", "Caps_Lock"});
  expect_typed(*cx.desktop, xt, QStringLiteral("abc+(d)XY"), "abcDXY", QStringLiteral("text typed under Caps Lock"));
  xt.clear();
  run_tool("xdotool", {"key", "b"});
  got = xt.wait_for(1, 5000);
  check(got == "B", QStringLiteral("Caps Lock is still on afterwards (got \"%1\")").arg(QString::fromUtf8(got)));
  run_tool("xdotool", {"key", "Caps_Lock"});

  // press_key holds Shift (as the {BS} sequence would) and a stop leaves it so: release_all lets go.
  cx.desktop->press_key(PressKey::Shift, KeyDirection::Down);
  cx.desktop->release_all();
  xt.clear();
  run_tool("xdotool", {"key", "q"});
  got = xt.wait_for(1, 5000);
  check(got == "q", QStringLiteral("no modifier stays pressed after release_all (got \"%1\")").arg(QString::fromUtf8(got)));

  // Raw key events: Shift+Tab is the {BS} sequence; Tab and Enter.
  check_press_keys(*cx.desktop, xt);
  return 0;
}

// Parses xev output for button presses: (button, rootX, rootY).
std::vector<std::array<int, 3>> button_presses(const QByteArray& log) {
  std::vector<std::array<int, 3>> out;
  static const QRegularExpression re(
      QStringLiteral(R"(ButtonPress event.*?root:\((-?\d+),(-?\d+)\),\s*state 0x[0-9a-f]+, button (\d+))"),
      QRegularExpression::DotMatchesEverythingOption);
  auto it = re.globalMatch(QString::fromUtf8(log));
  while (it.hasNext()) {
    const auto m = it.next();
    out.push_back({m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt()});
  }
  return out;
}

int mouse(Context& cx) {
  QTemporaryDir dir;
  const QString log = dir.filePath("xev.log");
  QProcess xev;
  xev.setStandardOutputFile(log);
  xev.start("stdbuf", {"-oL", "xev", "-geometry", "600x500+100+80"});
  if (!xev.waitForStarted()) {
    check(false, "xev did not start");
    return 1;
  }
  check(cx.desktop->activate_task(xev.processId()), "activate_task finds the xev window (no _NET_WM_PID)");
  QByteArray geo;
  run_tool("xdotool", {"search", "--sync", "--name", "^Event Tester$"});
  run_tool("xwininfo", {"-name", "Event Tester"}, &geo);
  const QRegularExpression num(QStringLiteral("(Absolute upper-left X|Absolute upper-left Y|Width|Height):\\s+(-?\\d+)"));
  std::map<QString, int> g;
  for (auto it = num.globalMatch(QString::fromUtf8(geo)); it.hasNext();) {
    const auto m = it.next();
    g[m.captured(1)] = m.captured(2).toInt();
  }
  const QSize screen = cx.desktop->screen_size();
  check(screen == QSize(1280, 1024), QStringLiteral("screen size %1x%2").arg(screen.width()).arg(screen.height()));
  // Points inside the window, given in the absolute scale.
  const int x0 = g["Absolute upper-left X"], y0 = g["Absolute upper-left Y"], w = g["Width"], h = g["Height"];
  check(w == 600 && h == 500, QStringLiteral("xev window %1x%2 at %3,%4").arg(w).arg(h).arg(x0).arg(y0));
  struct Click {
    PointerButton pointerButton;
    int button, px, py;
  };
  const Click clicks[] = {
      {PointerButton::Left, 1, x0 + 10, y0 + 10},
      {PointerButton::Right, 3, x0 + w / 2, y0 + h / 2},
      {PointerButton::Middle, 2, x0 + w - 11, y0 + h - 11},
      {PointerButton::Left, 1, x0 + w / 3, y0 + 2 * h / 3},
  };
  auto to_abs = [](int p, int side) { return static_cast<int>((static_cast<long long>(p) * 65535 * 2 + (side - 1)) / (2 * (side - 1))); };
  for (const Click& c : clicks) {
    const int ax = to_abs(c.px, screen.width()), ay = to_abs(c.py, screen.height());
    cx.desktop->pointer_action({PointerKind::Move, PointerButton::Left, ax, ay});
    cx.desktop->pointer_action({PointerKind::Press, c.pointerButton, ax, ay});
    cx.desktop->pointer_action({PointerKind::Release, c.pointerButton, ax, ay});
  }
  cx.desktop->release_all();
  std::vector<std::array<int, 3>> got;
  for (int i = 0; i < 100 && got.size() < std::size(clicks); ++i) {
    nap(50);
    QFile f(log);
    if (f.open(QIODevice::ReadOnly)) got = button_presses(f.readAll());
  }
  const bool all = got.size() == std::size(clicks);
  check(all, QStringLiteral("%1 clicks reached xev").arg(got.size()));
  if (!all) {
    QFile f(log);
    if (f.open(QIODevice::ReadOnly)) std::printf("%s\n", f.readAll().constData());
  }
  for (size_t i = 0; i < std::min(got.size(), std::size(clicks)); ++i) {
    const Click& c = clicks[i];
    check(got[i][0] == c.button && got[i][1] == c.px && got[i][2] == c.py,
          QStringLiteral("button %1 at (%2,%3), expected button %4 at (%5,%6)")
              .arg(got[i][0]).arg(got[i][1]).arg(got[i][2]).arg(c.button).arg(c.px).arg(c.py));
  }
  xev.kill();
  xev.waitForFinished();
  return 0;
}

QByteArray active_window_field(const char* what) {
  QByteArray out;
  run_tool("xdotool", {"getactivewindow", what}, &out);
  return out.trimmed();
}

// The window manager that scripts/with-x started beside this program.
pid_t window_manager_pid() {
  QByteArray out;
  run_tool("pgrep", {"-x", "-P", QString::number(::getppid()), "openbox"}, &out);
  return static_cast<pid_t>(out.trimmed().split('\n').value(0).toInt());
}

int activate(Context& cx) {
  qputenv("LC_ALL", "C.UTF-8");
  const LaunchResult term = cx.desktop->launch_program("xterm -title vimble-e2e-term -e sleep 600", 1);
  check(term.ok(), "launch xterm");
  // Right after the launch there is no window yet: activate_task waits for it.
  check(cx.desktop->activate_task(term.taskId), "activate_task waits for the new xterm window");
  check(active_window_field("getwindowpid") == QByteArray::number(term.taskId), "the xterm is the active window");

  const LaunchResult ev = cx.desktop->launch_program("xev -geometry 300x200+400+300", 1);
  check(ev.ok(), "launch xev");
  check(cx.desktop->activate_task(ev.taskId), "activate_task finds xev by its X client's process");
  check(active_window_field("getwindowname") == "Event Tester", "xev is the active window");

  check(cx.desktop->activate_task(term.taskId), "activate_task raises the xterm again");
  check(active_window_field("getwindowname") == "vimble-e2e-term", "the xterm is active again");

  // A click on another window gives it the focus at once, while the window
  // manager names the new active window only once it has seen the focus
  // arrive. Caught in between (the manager stopped here), activating the
  // xterm must still leave the focus in it, or the keys typed next are lost.
  if (const pid_t wm = window_manager_pid()) {
    ::kill(wm, SIGSTOP);
    run_tool("xdotool", {"search", "--name", "^Event Tester$", "windowfocus"});
    check(cx.desktop->activate_task(term.taskId), "activate_task while the manager still names the xterm active");
    QByteArray owner;
    run_tool("xdotool", {"getwindowfocus", "getwindowpid"}, &owner);
    ::kill(wm, SIGCONT);
    check(owner.trimmed() == QByteArray::number(term.taskId),
          QStringLiteral("the focus is in the xterm, not in xev (focus owner pid %1)").arg(QString::fromLatin1(owner.trimmed())));
  } else {
    check(false, "found the window manager started beside this driver");
  }
  check(cx.desktop->activate_title("Event Tester"), "activate_title finds xev");
  check(active_window_field("getwindowname") == "Event Tester", "xev is active by title");
  check(!cx.desktop->activate_title("no such window title"), "activate_title of an unknown title fails");

  // Stacking: topmost and back, through the window manager's state.
  QByteArray id;
  run_tool("xdotool", {"search", "--name", "^Event Tester$"}, &id);
  const quintptr xevWindow = id.trimmed().split('\n').value(0).toULongLong();
  auto state = [&] {
    QByteArray out;
    run_tool("xprop", {"-id", QString::number(xevWindow), "_NET_WM_STATE"}, &out);
    return out;
  };
  cx.desktop->set_zorder(xevWindow, 2);
  QByteArray st;
  for (int i = 0; i < 100 && !(st = state()).contains("_NET_WM_STATE_ABOVE"); ++i) nap(10);
  check(st.contains("_NET_WM_STATE_ABOVE"), "set_zorder 2 makes the window topmost");
  cx.desktop->set_zorder(xevWindow, 3);
  for (int i = 0; i < 100 && (st = state()).contains("_NET_WM_STATE_ABOVE"); ++i) nap(10);
  check(!st.contains("_NET_WM_STATE_ABOVE"), "set_zorder 3 takes topmost away");
  cx.desktop->set_zorder(0, 2);  // no window: nothing happens

  ::kill(static_cast<pid_t>(term.taskId), SIGTERM);
  for (int i = 0; i < 200 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(term.taskId)); ++i) nap(10);
  QElapsedTimer t;
  t.start();
  check(!cx.desktop->activate_task(term.taskId), "activate_task fails for an ended process");
  check(t.elapsed() < 1000, QStringLiteral("and says so at once (%1 ms)").arg(t.elapsed()));
  check(!cx.desktop->activate_task(0), "activate_task(0) fails");
  ::kill(static_cast<pid_t>(ev.taskId), SIGTERM);
  return 0;
}

// Without a window manager: raise and focus directly.
int activate_without_wm(Context& cx) {
  qputenv("LC_ALL", "C.UTF-8");
  const LaunchResult a = cx.desktop->launch_program("xterm -title first -e sleep 600", 1);
  const LaunchResult b = cx.desktop->launch_program("xterm -title second -e sleep 600", 1);
  check(a.ok() && b.ok(), "launch two xterms");
  for (const LaunchResult* r : {&a, &b, &a}) {
    check(cx.desktop->activate_task(r->taskId), QStringLiteral("activate_task(%1)").arg(r->taskId));
    QByteArray focus, owner;
    run_tool("xdotool", {"getwindowfocus", "getwindowpid"}, &owner);
    check(owner.trimmed() == QByteArray::number(r->taskId),
          QStringLiteral("the focus is in that xterm (pid %1)").arg(QString::fromLatin1(owner.trimmed())));
  }
  ::kill(static_cast<pid_t>(a.taskId), SIGTERM);
  ::kill(static_cast<pid_t>(b.taskId), SIGTERM);
  return 0;
}

int launch_errors(Context& cx) {
  QTemporaryDir dir;
  QFile f(dir.filePath("not-executable"));
  f.open(QIODevice::WriteOnly);
  f.write("#!/bin/sh\n");
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  const LaunchResult missing = cx.desktop->launch_program(dir.filePath("missing-program"), 1);
  check(missing.errorNumber == 53 && missing.errorText == "File not found",
        QStringLiteral("missing file: %1 %2").arg(missing.errorNumber).arg(missing.errorText));
  const LaunchResult noexec = cx.desktop->launch_program(f.fileName(), 1);
  check(noexec.errorNumber == 70 && noexec.errorText == "Permission denied",
        QStringLiteral("non-executable file: %1 %2").arg(noexec.errorNumber).arg(noexec.errorText));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: %s type-ascii|type-japanese|held-keys|mouse|activate|launch-errors [RECORDER]\n       %s type-entry ENTRY_PROGRAM [--load] [--no-pong] [--sync]\n", argv[0], argv[0]);
    return 2;
  }
  Context cx;
  QString error;
  X11DesktopOptions options;
  if (qEnvironmentVariableIsSet("E2E_REMAP_HOLD_MS")) options.remapHoldMs = qEnvironmentVariableIntValue("E2E_REMAP_HOLD_MS");
  if (qEnvironmentVariableIsSet("E2E_FENCE_TIMEOUT_MS")) options.fenceTimeoutMs = qEnvironmentVariableIntValue("E2E_FENCE_TIMEOUT_MS");
  if (qEnvironmentVariableIsSet("E2E_PING_TIMEOUT_MS")) options.pingTimeoutMs = qEnvironmentVariableIntValue("E2E_PING_TIMEOUT_MS");
  cx.desktop = make_x11_desktop(&error, options);
  if (!cx.desktop) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  cx.recorder = args.size() > 2 ? args[2] : QString();
  cx.extra = args.mid(3);
  const std::map<QString, std::function<int(Context&)>> scenarios{
      {"type-ascii", type_ascii}, {"type-japanese", type_japanese}, {"held-keys", held_keys},
      {"mouse", mouse},           {"activate", activate},          {"activate-nowm", activate_without_wm},          {"launch-errors", launch_errors},
      {"type-entry", type_entry},
  };
  const auto it = scenarios.find(args[1]);
  if (it == scenarios.end()) return 2;
  const int rc = it->second(cx);
  cx.desktop.reset();
  return rc != 0 || failures() != 0 ? 1 : 0;
}
