// Starts a program and prints, in milliseconds with three decimals, when a
// window of the given title has become viewable, then its process id:
//   wait_mapped TITLE PROGRAM [ARGS...]   ->   "53.214 12345"
// The X server tells each map and title change as it happens, so the figure
// has no polling step in it. The program goes on running.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

std::string title_of(Display* d, Window w) {
  static const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  static const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (!title.empty()) return title;
  }
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

bool viewable(Display* d, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }  // windows vanish while we look

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: wait_mapped TITLE PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  XSetErrorHandler(ignore_errors);
  const Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);
  const std::string wanted = argv[1];
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(ConnectionNumber(d));
    // Our standard output is the caller's pipe, which must close when we end.
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  std::set<Window> watched;
  for (;;) {
    while (XPending(d) == 0) {
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      if (poll(&p, 1, 30000) <= 0) return 1;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
      // Its own map and title changes, and those of what it holds (a frame).
      XSelectInput(d, e.xcreatewindow.window, StructureNotifyMask | PropertyChangeMask | SubstructureNotifyMask);
      watched.insert(e.xcreatewindow.window);
    } else if (e.type == ReparentNotify) {
      XSelectInput(d, e.xreparent.window, StructureNotifyMask | PropertyChangeMask);
      watched.insert(e.xreparent.window);
    } else if (e.type != MapNotify && e.type != PropertyNotify) {
      continue;
    }
    for (Window w : watched) {
      if (title_of(d, w) != wanted || !viewable(d, w)) continue;
      const auto t1 = std::chrono::steady_clock::now();
      std::printf("%.3f %d\n", std::chrono::duration<double, std::milli>(t1 - t0).count(), int(pid));
      return 0;
    }
  }
}
