// Windows and the processes behind them: properties, client list, activation, stacking.

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <map>
#include <thread>

#include <signal.h>

#include "platform/x11/x11_desktop_internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

namespace vimble::x11 {
namespace {

std::set<qint64> descendants_of(qint64 pid) {
  // parent -> children from /proc, then a walk from pid.
  std::multimap<qint64, qint64> children;
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& e : entries) {
    bool ok = false;
    const qint64 p = e.toLongLong(&ok);
    if (!ok) continue;
    QFile f(QStringLiteral("/proc/%1/stat").arg(p));
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray stat = f.read(512);
    const int close = stat.lastIndexOf(')');
    if (close < 0) continue;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 2) continue;
    children.emplace(fields[1].toLongLong(), p);
  }
  std::set<qint64> out{pid};
  std::vector<qint64> todo{pid};
  while (!todo.empty()) {
    const qint64 p = todo.back();
    todo.pop_back();
    auto [a, b] = children.equal_range(p);
    for (auto it = a; it != b; ++it)
      if (out.insert(it->second).second) todo.push_back(it->second);
  }
  return out;
}

// Lets events run for up to ms without spinning.
void let_events_run(int ms) {
  if (QCoreApplication::instance()) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

// The state letter of /proc/PID/stat (R, S, T, Z, …); 0 when it cannot be read.
char process_state(qint64 pid) {
  if (pid <= 0 || pid > 0x7fffffff) return 0;
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = f.read(512);
  const int close = stat.lastIndexOf(')');
  return close >= 0 && close + 2 < stat.size() ? stat[close + 2] : 0;
}

}  // namespace

bool process_alive(qint64 pid) {
  if (pid <= 0 || pid > 0x7fffffff) return false;
  const char state = process_state(pid);
  if (!state) return ::kill(static_cast<pid_t>(pid), 0) == 0;
  return state != 'Z' && state != 'X';
}

bool process_stopped(qint64 pid) {
  const char state = process_state(pid);
  return state == 'T' || state == 't';
}

// Asks the X-Resource extension about the client that owns a resource.
template <typename Each>
void X11Desktop::query_client_ids(XID resource, unsigned mask, Each each) {
  XResClientIdSpec wanted;
  wanted.client = resource;
  wanted.mask = mask;
  long count = 0;
  XResClientIdValue* values = nullptr;
  if (XResQueryClientIds(dpy_, 1, &wanted, &count, &values) != Success) return;
  for (long i = 0; i < count; ++i) each(values[i]);
  XResClientIdsDestroy(count, values);
}

// The resource-id base of the client that owns a resource (0 unknown).
XID X11Desktop::client_base(XID resource) {
  XID base = 0;
  query_client_ids(resource, XRES_CLIENT_ID_XID_MASK, [&](XResClientIdValue& v) {
    const auto& [id, length, value] = v;
    if (id.mask & XRES_CLIENT_ID_XID_MASK) base = id.client;
  });
  return base;
}

// Calls `use` with a window property's items when it has the type and format.
template <typename Use>
void X11Desktop::read_property(Window w, Atom prop, Atom type, int wantedFormat, long maxItems, Use use) {
  Atom actual = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, w, prop, 0, maxItems, False, type, &actual, &format, &n, &after, &data) ==
          Success &&
      data && format == wantedFormat)
    use(data, n);
  if (data) XFree(data);
}

std::vector<unsigned long> X11Desktop::cardinal_property(Window w, Atom prop, Atom type) {
  std::vector<unsigned long> out;
  read_property(w, prop, type, 32, 4096, [&](unsigned char* data, unsigned long n) {
    const auto* v = reinterpret_cast<unsigned long*>(data);
    out.assign(v, v + n);
  });
  return out;
}

bool X11Desktop::wm_running() {
  const auto check = cardinal_property(root_, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW);
  if (check.empty()) return false;
  const int before = x_error_count();
  const auto self = cardinal_property(check[0], atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW);
  XSync(dpy_, False);
  return x_error_count() == before && !self.empty() && self[0] == check[0];
}

std::vector<Window> X11Desktop::client_windows() {
  std::vector<Window> out;
  if (wm_running()) {
    for (unsigned long w : cardinal_property(root_, atom("_NET_CLIENT_LIST"), XA_WINDOW)) out.push_back(w);
    return out;
  }
  // Without a window manager the top-level windows are the root's mapped children.
  Window r, p, *kids = nullptr;
  unsigned n = 0;
  if (XQueryTree(dpy_, root_, &r, &p, &kids, &n)) {
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(dpy_, kids[i], &a) && a.map_state == IsViewable && !a.override_redirect)
        out.push_back(kids[i]);
    }
  }
  if (kids) XFree(kids);
  return out;
}

// The top-level client window (the one with WM_STATE, or a top-level without
// a window manager) that holds the input focus, when it answers _NET_WM_PING.
// The top-level window (the one the window manager manages) that holds w.
Window X11Desktop::toplevel_of(Window w) {
  const Atom wmState = atom("WM_STATE");
  const bool wm = wm_running();
  while (w && w != root_) {
    Window r = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    const int errors = x_error_count();
    if (!XQueryTree(dpy_, w, &r, &parent, &kids, &n) || x_error_count() != errors) return 0;
    if (kids) XFree(kids);
    if (!cardinal_property(w, wmState, wmState).empty() || (!wm && parent == root_)) return w;
    w = parent;
  }
  return 0;
}

bool X11Desktop::lists_protocol(Window w, const char* name) {
  const Atom wanted = atom(name);
  for (unsigned long a : cardinal_property(w, atom("WM_PROTOCOLS"), XA_ATOM))
    if (a == wanted) return true;
  return false;
}

Window X11Desktop::ping_window(Window focus) {
  const Window top = toplevel_of(focus);
  return top && lists_protocol(top, "_NET_WM_PING") ? top : 0;
}

qint64 X11Desktop::window_pid(Window w) {
  const auto pid = cardinal_property(w, atom("_NET_WM_PID"), XA_CARDINAL);
  if (!pid.empty()) return static_cast<qint64>(pid[0]);
  // Many X programs never set _NET_WM_PID: ask the server who owns the window.
  qint64 out = 0;
  query_client_ids(w, XRES_CLIENT_ID_PID_MASK, [&](XResClientIdValue& v) {
    const pid_t p = XResGetClientPid(&v);
    if (p > 0) out = p;
  });
  return out;
}

bool X11Desktop::window_exists(Window w) {
  XWindowAttributes attrs;
  const int errors = x_error_count();
  return XGetWindowAttributes(dpy_, w, &attrs) && x_error_count() == errors;
}

// The window with the server's input focus; 0 for none or the pointer root.
Window X11Desktop::input_focus() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy_, &focus, &revert);
  return focus == PointerRoot ? 0 : focus;
}

// The server's input focus is w or one of its subwindows (toolkits focus a child).
bool X11Desktop::focus_within(Window w) {
  for (Window f = input_focus(); f && f != root_;) {
    if (f == w) return true;
    Window r = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, f, &r, &parent, &kids, &n)) return false;
    if (kids) XFree(kids);
    f = parent;
  }
  return false;
}

// The task's main window: its own first, else one of its descendants'; 0 none.
Window X11Desktop::task_window(qint64 taskId) {
  const std::set<qint64> family = descendants_of(taskId);
  Window own = 0, familyWin = 0;
  for (Window w : client_windows()) {
    const qint64 pid = window_pid(w);
    if (pid == taskId && !own) own = w;
    if (pid > 0 && family.count(pid) && !familyWin) familyWin = w;
  }
  return own ? own : familyWin;
}

bool X11Desktop::activate_task(qint64 taskId) {
  if (!process_alive(taskId)) return false;
  QElapsedTimer t;
  t.start();
  for (;;) {
    if (const Window target = task_window(taskId)) return activate_window(target);
    if (!process_alive(taskId) || t.elapsed() >= 3000) return false;
    let_events_run(50);
  }
}

bool X11Desktop::close_task(qint64 taskId) {
  if (!process_alive(taskId)) return false;
  const Window w = task_window(taskId);
  return w && close_window(w);
}

bool X11Desktop::activate_title(const QString& title) {
  const Atom netName = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING");
  for (Window w : client_windows()) {
    QString name;
    bool found = false;
    read_property(w, netName, utf8, 8, 1024, [&](unsigned char* data, unsigned long n) {
      name = QString::fromUtf8(reinterpret_cast<char*>(data), static_cast<qsizetype>(n));
      found = true;
    });
    if (!found) {
      XTextProperty tp{};
      if (XGetWMName(dpy_, w, &tp) && tp.value) {
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(dpy_, &tp, &list, &count) >= Success && count > 0 && list)
          name = QString::fromUtf8(list[0]);
        if (list) XFreeStringList(list);
        XFree(tp.value);
      }
    }
    if (name == title) return activate_window(w);
  }
  return false;
}

void X11Desktop::set_zorder(quintptr window, int code) {
  if (!window) return;
  const Window w = static_cast<Window>(window);
  if (code == 2 || code == 3) {
    const Atom state = atom("_NET_WM_STATE"), above = atom("_NET_WM_STATE_ABOVE");
    const bool add = code == 2;
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy_, w, &a)) return;
    if (a.map_state == IsUnmapped || !wm_running()) {
      // Not managed (yet): the manager reads the property when the window maps.
      std::vector<unsigned long> states = cardinal_property(w, state, XA_ATOM);
      std::erase(states, above);
      if (add) states.push_back(above);
      XChangeProperty(dpy_, w, state, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
    }
    if (a.map_state != IsUnmapped && wm_running()) {
      XEvent ev{};
      ev.xclient.type = ClientMessage;
      ev.xclient.window = w;
      ev.xclient.message_type = state;
      ev.xclient.format = 32;
      ev.xclient.data.l[0] = add ? 1 : 0;
      ev.xclient.data.l[1] = static_cast<long>(above);
      ev.xclient.data.l[3] = 2;
      XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    }
    if (add) XRaiseWindow(dpy_, w);
  } else if (code == 1) {
    XLowerWindow(dpy_, w);
  } else {
    XRaiseWindow(dpy_, w);
  }
  XFlush(dpy_);
}

}  // namespace vimble::x11
