// A plain Xlib window that is slow to handle its keys, as a terminal is on a
// loaded machine, and that makes a round trip for every key, reading what has
// arrived on its connection meanwhile: a keyboard
// map change it reads then marks Xlib's copy of the map stale before the keys
// queued ahead of it are translated. Typing that rebinds a keycode once the
// map has been fetched, not once the keys have been handled, types wrong
// characters into it. Like most Xlib programs it clears what is exposed and
// does not answer _NET_WM_PING.
// Usage: platform_lagging_reader OUTFILE [--sync]   (OUTFILE.ready once mapped);
// each line is appended to OUTFILE when Return is pressed.
// --sync: draws nothing on an Expose, but keeps the window manager's frame
// synchronisation as toolkits do (_NET_WM_SYNC_REQUEST: after a request and
// a configure, the counter takes the requested value once it has drawn).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/sync.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

void append_utf8(std::string& s, unsigned long cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xc0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xe0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    s += static_cast<char>(0xf0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// Latin-1 keysyms are their code points; others carry them above 0x1000000.
unsigned long keysym_code_point(KeySym ks) {
  if ((ks >= 0x20 && ks <= 0x7e) || (ks >= 0xa0 && ks <= 0xff)) return ks;
  if (ks >= 0x1000100 && ks <= 0x110ffff) return ks - 0x1000000;
  if (ks == XK_EuroSign) return 0x20ac;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string out = argv[1];
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 1;
  const int screen = DefaultScreen(dpy);
  const Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, 400, 100, 0, BlackPixel(dpy, screen),
                                       WhitePixel(dpy, screen));
  XStoreName(dpy, w, "vimble-lagging-reader");
  const long pid = getpid();
  XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  const bool sync = argc > 2 && std::strcmp(argv[2], "--sync") == 0;
  XSyncCounter counter = 0;
  const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  const Atom syncRequest = XInternAtom(dpy, "_NET_WM_SYNC_REQUEST", False);
  if (sync) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XSyncQueryExtension(dpy, &event, &error) || !XSyncInitialize(dpy, &major, &minor)) return 1;
    XSyncValue zero;
    XSyncIntToValue(&zero, 0);
    counter = XSyncCreateCounter(dpy, zero);
    Atom listed = syncRequest;
    XSetWMProtocols(dpy, w, &listed, 1);
    const long id = static_cast<long>(counter);
    XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_SYNC_REQUEST_COUNTER", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
  }
  XSyncValue asked;
  XSyncIntToValue(&asked, 0);
  enum { Idle, Requested, Configured } syncState = Idle;
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(dpy, w, &hints);
  XSelectInput(dpy, w, KeyPressMask | ExposureMask | StructureNotifyMask);
  XMapWindow(dpy, w);
  bool ready = false;
  std::string line;
  for (;;) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type == MapNotify && !ready) {
      ready = true;
      if (FILE* f = std::fopen((out + ".ready").c_str(), "w")) std::fclose(f);
    } else if (ev.type == ClientMessage && sync && ev.xclient.message_type == protocols &&
               static_cast<Atom>(ev.xclient.data.l[0]) == syncRequest) {
      XSyncIntsToValue(&asked, static_cast<unsigned>(ev.xclient.data.l[2]), static_cast<int>(ev.xclient.data.l[3]));
      syncState = Requested;
    } else if (ev.type == ConfigureNotify && syncState == Requested) {
      syncState = Configured;
    } else if (ev.type == Expose && sync) {
      if (syncState == Configured) {
        XSyncSetCounter(dpy, counter, asked);
        syncState = Idle;
      }
      XFlush(dpy);
    } else if (ev.type == Expose) {
      XClearArea(dpy, w, ev.xexpose.x, ev.xexpose.y, static_cast<unsigned>(ev.xexpose.width),
                 static_cast<unsigned>(ev.xexpose.height), False);
      XFlush(dpy);
    } else if (ev.type == KeyPress) {
      char buf[16];
      KeySym ks = NoSymbol;
      XLookupString(&ev.xkey, buf, sizeof buf, &ks, nullptr);
      if (ks == XK_Return || ks == XK_KP_Enter) {
        if (FILE* f = std::fopen(out.c_str(), "a")) {
          std::fputs((line + "\n").c_str(), f);
          std::fclose(f);
        }
        line.clear();
      } else if (const unsigned long cp = keysym_code_point(ks)) {
        append_utf8(line, cp);
      }
      // Slow to handle each key, and asking the server something for it: the
      // round trip reads whatever has arrived meanwhile into the queue.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      XSync(dpy, False);
    }
  }
}
