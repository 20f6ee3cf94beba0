// Drives the Wayland desktop services against native Wayland programs in a
// private headless sway session (run through scripts/with-sway): foot running
// the raw-mode recorder, a GTK 3 entry and a Qt line edit. One scenario per
// invocation; exit 0 = passed.
#include "platform/wayland/wayland_desktop.h"
#include "typing_target.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>

#include <cstdio>
#include <functional>
#include <map>

using namespace vimble;
using namespace vimble::e2e;

namespace {

struct Context {
  std::unique_ptr<Desktop> desktop;
  QString helper;  // the recorder or the entry program
};

// foot running the recorder: what the keys produce in a raw terminal, byte for byte.
int foot(Context& cx) {
  TypingTarget t;
  QString why;
  if (!t.start_with(*cx.desktop, QStringLiteral("foot --app-id=vimble-foot \"%1\" \"%2\"").arg(cx.helper, QStringLiteral("%1")),
                    &why)) {
    check(false, why);
    return 1;
  }
  const QString ascii = sample_ascii(500);
  expect_typed(*cx.desktop, t, escape_key_string(ascii), ascii.toUtf8(), QStringLiteral("every printable ASCII character"));
  const QString japanese = sample_japanese(2000);
  expect_typed(*cx.desktop, t, japanese, japanese.toUtf8(), QStringLiteral("2,000 Japanese characters"));
  check_key_syntax(*cx.desktop, t);

  // The raw key sequences of a run: Shift+Tab, Tab, Enter.
  check_press_keys(*cx.desktop, t);

  // A key held when a run ends is let go of: the next text has no stray modifier.
  cx.desktop->press_key(PressKey::Shift, KeyDirection::Down);
  cx.desktop->press_key(PressKey::Ctrl, KeyDirection::Down);
  cx.desktop->release_all();
  expect_typed(*cx.desktop, t, QStringLiteral("q"), "q", QStringLiteral("no modifier stays down after release_all"));
  // A malformed text sends nothing, and the next one still goes through.
  t.clear();
  const bool rejected = !cx.desktop->send_keys(QStringLiteral("abc{TAB"), true);
  const bool typed = cx.desktop->send_keys(QStringLiteral("ok"), true);
  const QByteArray got = t.wait_for(2, 5000);
  check(rejected && typed && got == "ok", QStringLiteral("a malformed text types nothing (got \"%1\")").arg(QString::fromUtf8(got)));
  return 0;
}

// A native entry program gets 2,000 Japanese characters as one line.
int entry(Context& cx) {
  TypingTarget t;
  QString why;
  if (!t.start_entry(*cx.desktop, cx.helper, {}, &why)) {
    check(false, why);
    return 1;
  }
  const QString text = sample_japanese_for(cx.helper, 2000);
  expect_typed(*cx.desktop, t, text + QStringLiteral("~"), (text + QStringLiteral("\n")).toUtf8(),
               QStringLiteral("2,000 Japanese characters into %1").arg(cx.helper.section(u'/', -1)));
  const QString ascii = sample_ascii(300);
  expect_typed(*cx.desktop, t, escape_key_string(ascii) + QStringLiteral("~"), (ascii + QStringLiteral("\n")).toUtf8(),
               QStringLiteral("ASCII into %1").arg(cx.helper.section(u'/', -1)));
  return 0;
}

// Two programs: activation finds each one's own window and gives it the keys.
int activate(Context& cx) {
  TypingTarget a, b;
  QString why;
  const QString line = QStringLiteral("foot --app-id=vimble-foot \"%1\" \"%2\"").arg(cx.helper, QStringLiteral("%1"));
  if (!a.start_with(*cx.desktop, line, &why) || !b.start_with(*cx.desktop, line, &why)) {
    check(false, why);
    return 1;
  }
  for (TypingTarget* t : {&a, &b, &a}) {
    check(cx.desktop->activate_task(t->pid()), QStringLiteral("activate_task %1").arg(t->pid()));
    a.clear();
    b.clear();
    cx.desktop->send_keys(QStringLiteral("x%1~").arg(t->pid()), true);
    const QByteArray want = QStringLiteral("x%1\r").arg(t->pid()).toUtf8();
    const QByteArray got = t->wait_for(want.size(), 5000);
    const QByteArray other = (t == &a ? b : a).received();
    check(got == want && other.isEmpty(), QStringLiteral("keys reach task %1 only (got \"%2\", other \"%3\")")
                                               .arg(t->pid())
                                               .arg(QString::fromUtf8(got), QString::fromUtf8(other)));
  }
  check(!cx.desktop->activate_task(999999), QStringLiteral("activate_task of an unknown task fails"));
  const qint64 pid = b.pid();
  check(cx.desktop->close_task(pid), QStringLiteral("close_task asks the window to close"));
  QElapsedTimer clock;
  clock.start();
  while (cx.desktop->task_alive(pid) && clock.elapsed() < 5000) cx.desktop->do_events();
  check(!cx.desktop->task_alive(pid), QStringLiteral("the closed program has ended"));
  return 0;
}

// The screen rectangle of the window with this app id, from sway's tree.
QRect window_rect(const QString& appId) {
  QByteArray tree;
  if (!run_tool(QStringLiteral("swaymsg"), {"-t", "get_tree"}, &tree)) return {};
  std::function<QRect(const QJsonObject&)> find = [&](const QJsonObject& node) -> QRect {
    if (node.value("app_id").toString() == appId) {
      const QJsonObject r = node.value("rect").toObject(), w = node.value("window_rect").toObject();
      return QRect(r.value("x").toInt() + w.value("x").toInt(), r.value("y").toInt() + w.value("y").toInt(),
                   w.value("width").toInt(), w.value("height").toInt());
    }
    for (const char* key : {"nodes", "floating_nodes"})
      for (const QJsonValue& child : node.value(key).toArray())
        if (const QRect found = find(child.toObject()); found.isValid()) return found;
    return {};
  };
  return find(QJsonDocument::fromJson(tree).object());
}

// A native window reports where the virtual pointer's clicks land.
int pointer(Context& cx) {
  TypingTarget t;
  QString why;
  if (!t.start_entry(*cx.desktop, cx.helper, {}, &why)) {
    check(false, why);
    return 1;
  }
  const QRect r = window_rect(QStringLiteral("vimble-click-target"));
  const QSize screen = cx.desktop->screen_size();
  check(screen == QSize(1280, 1024), QStringLiteral("screen size %1x%2").arg(screen.width()).arg(screen.height()));
  check(r.width() > 100 && r.height() > 100, QStringLiteral("the window at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
  struct Click {
    PointerButton button;
    int reported, dx, dy;
  };
  const Click clicks[] = {
      {PointerButton::Left, 1, 10, 10},
      {PointerButton::Right, 3, r.width() / 2, r.height() / 2},
      {PointerButton::Middle, 2, r.width() - 11, r.height() - 11},
      {PointerButton::Left, 1, r.width() / 3, 2 * r.height() / 3},
  };
  // The point of the 0..65535 scale that the capture window records for a pixel.
  auto to_abs = [](int p, int side) { return static_cast<int>((static_cast<long long>(p) * 65535 * 2 + (side - 1)) / (2 * (side - 1))); };
  QByteArray want;
  for (const Click& c : clicks) {
    const int ax = to_abs(r.x() + c.dx, screen.width()), ay = to_abs(r.y() + c.dy, screen.height());
    cx.desktop->pointer_action({PointerKind::Move, PointerButton::Left, ax, ay});
    cx.desktop->pointer_action({PointerKind::Press, c.button, ax, ay});
    cx.desktop->pointer_action({PointerKind::Release, c.button, ax, ay});
    want += QStringLiteral("%1 %2 %3\n").arg(c.reported).arg(c.dx).arg(c.dy).toUtf8();
  }
  const QByteArray got = t.wait_for(want.size(), 5000);
  check(got == want, QStringLiteral("clicks land where they were sent:\n%1\nexpected:\n%2").arg(QString::fromUtf8(got), QString::fromUtf8(want)));
  // A button held when a run ends is let go of: the next press is a press again.
  t.clear();
  cx.desktop->pointer_action({PointerKind::Press, PointerButton::Left, to_abs(r.x() + 20, screen.width()), to_abs(r.y() + 20, screen.height())});
  t.wait_for(8, 5000);
  cx.desktop->release_all();
  t.clear();
  cx.desktop->pointer_action({PointerKind::Press, PointerButton::Left, to_abs(r.x() + 30, screen.width()), to_abs(r.y() + 30, screen.height())});
  cx.desktop->pointer_action({PointerKind::Release, PointerButton::Left, to_abs(r.x() + 30, screen.width()), to_abs(r.y() + 30, screen.height())});
  const QByteArray again = t.wait_for(8, 5000);
  check(again == "1 30 30\n", QStringLiteral("after release_all a press arrives (got \"%1\")").arg(QString::fromUtf8(again).trimmed()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: wl_driver SCENARIO HELPER\n");
    return 2;
  }
  const QString scenario = QString::fromLocal8Bit(argv[1]);
  Context cx;
  cx.helper = QString::fromLocal8Bit(argv[2]);
  std::unique_ptr<Desktop> none;
  QString why;
  cx.desktop = make_wayland_desktop(none, &why);
  if (!cx.desktop) {
    std::printf("FAIL: no Wayland desktop: %s\n", qPrintable(why));
    return 1;
  }
  const std::map<QString, int (*)(Context&)> scenarios = {{"foot", foot}, {"entry", entry}, {"activate", activate}, {"pointer", pointer}};
  const auto it = scenarios.find(scenario);
  if (it == scenarios.end()) return 2;
  const int rc = it->second(cx);
  cx.desktop->release_all();
  return rc != 0 || failures() ? 1 : 0;
}
