// Reads what a window shows, so the run tests can find buttons and list rows
// from the drawn picture instead of guessing the toolkit's metrics.
// Usage: runs_probe column WINDOW X   -> "y0 y1 rrggbb" per run of one colour
//        runs_probe row WINDOW Y      -> "x0 x1 rrggbb" per run of one colour
//        runs_probe keys              -> the keycodes the server has down
//        runs_probe grab KEYSYM [MODS] -> holds a grab of that key on the root
//                                        window, prints "grabbed", waits to be killed
//        runs_probe buttons           -> the pointer buttons the server has down
//        runs_probe syms KEYCODE      -> its keysym names, one a line (none: empty)
//        runs_probe bind KEYCODE NAME -> binds the keysym NAME there, as a user's tool would
//        runs_probe capslock          -> "on" or "off": whether Caps Lock is locked
//        runs_probe click X Y         -> clicks button 1 at X Y on the screen through XTest,
//                                        prints "WINDOW PX PY WAITED": the deepest window under
//                                        the pointer and its place as it went down, and 1 if
//                                        another client's button was down first (0 if not)
// Coordinates are relative to the window; WINDOW is a decimal or 0x id.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

unsigned long rgb(XImage* img, const Visual* v, int x, int y) {
  const unsigned long p = XGetPixel(img, x, y);
  auto channel = [p](unsigned long mask) {
    if (mask == 0) return 0ul;
    int shift = 0;
    while (!((mask >> shift) & 1ul)) ++shift;
    unsigned long m = mask >> shift;
    unsigned long c = (p & mask) >> shift;
    return m == 255 ? c : c * 255 / m;
  };
  return (channel(v->red_mask) << 16) | (channel(v->green_mask) << 8) | channel(v->blue_mask);
}

constexpr unsigned kAnyButton = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

unsigned pointer_state(Display* d, int& x, int& y, Window& deepest) {
  Window root, child, w = DefaultRootWindow(d);
  int wx, wy;
  unsigned mask = 0;
  XQueryPointer(d, w, &root, &child, &x, &y, &wx, &wy, &mask);
  deepest = w;
  while (child != None) {
    deepest = w = child;
    int rx, ry;
    unsigned m;
    if (!XQueryPointer(d, w, &root, &child, &rx, &ry, &wx, &wy, &m)) break;
  }
  return mask;
}

// Another program driving the same pointer (a run's mouse text) may move it
// between a move and a press sent apart, or hold a button whose implicit grab
// would take the press. So the move, press and release go out while the server
// serves no one else, and only once no button is down.
int click(int x, int y) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  using Clock = std::chrono::steady_clock;
  const auto give_up = Clock::now() + std::chrono::seconds(5);
  int px = 0, py = 0;
  Window under = None;
  int waited = 0;
  for (;;) {
    XGrabServer(d);
    if (!(pointer_state(d, px, py, under) & kAnyButton)) break;
    XUngrabServer(d);
    XSync(d, False);
    if (Clock::now() > give_up) {
      std::fprintf(stderr, "runs_probe: a pointer button stays down\n");
      return 3;
    }
    waited = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
  pointer_state(d, px, py, under);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XUngrabServer(d);
  XSync(d, False);
  // A window manager's click-to-focus grab holds the release back until it
  // has replayed the press: the click is over once the server shows it.
  for (;;) {
    int rx, ry;
    Window w;
    if (!(pointer_state(d, rx, ry, w) & Button1Mask)) break;
    if (Clock::now() > give_up) {
      std::fprintf(stderr, "runs_probe: the button was not released\n");
      return 3;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::printf("%lu %d %d %d\n", under, px, py, waited);
  XCloseDisplay(d);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "keys") == 0) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    char keys[32];
    XQueryKeymap(d, keys);
    for (int kc = 0; kc < 256; ++kc)
      if (keys[kc / 8] & (1 << (kc % 8))) std::printf("%d\n", kc);
    XCloseDisplay(d);
    return 0;
  }
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "grab") == 0) {
    // Another program that owns the key, as a desktop's own shortcuts may;
    // with a modifier mask (4 = Ctrl, 8 = Alt, 12 = both) a combination.
    Display* d = XOpenDisplay(nullptr);
    const KeySym ks = XStringToKeysym(argv[2]);
    const KeyCode code = ks ? XKeysymToKeycode(d, ks) : 0;
    if (!d || !code) return 1;
    const unsigned mods = argc == 4 ? unsigned(std::strtoul(argv[3], nullptr, 0)) : 0;
    XGrabKey(d, code, mods, DefaultRootWindow(d), True, GrabModeAsync, GrabModeAsync);
    XSync(d, False);
    std::printf("grabbed\n");
    std::fflush(stdout);
    for (;;) {
      XEvent e;
      XNextEvent(d, &e);
    }
  }
  if (argc == 2 && std::strcmp(argv[1], "keyboard-free") == 0) {
    // Whether no client holds the keyboard grabbed (exit 0), taken and given
    // back at once to find out.
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    const int got = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (got == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
    XCloseDisplay(d);
    return got == GrabSuccess ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "buttons") == 0) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
    for (int b = 1; b <= 5; ++b)
      if (mask & (Button1Mask << (b - 1))) std::printf("%d\n", b);
    XCloseDisplay(d);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "capslock") == 0) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    XkbStateRec state{};
    XkbGetState(d, XkbUseCoreKbd, &state);
    std::puts(state.locked_mods & LockMask ? "on" : "off");
    XCloseDisplay(d);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "click") == 0) return click(std::atoi(argv[2]), std::atoi(argv[3]));
  if (argc >= 3 && (std::strcmp(argv[1], "syms") == 0 || std::strcmp(argv[1], "bind") == 0)) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const int kc = std::atoi(argv[2]);
    if (std::strcmp(argv[1], "bind") == 0) {
      KeySym ks = argc == 4 ? XStringToKeysym(argv[3]) : NoSymbol;
      if (ks == NoSymbol) return 2;
      XChangeKeyboardMapping(d, kc, 1, &ks, 1);
    } else {
      int per = 0;
      KeySym* syms = XGetKeyboardMapping(d, static_cast<KeyCode>(kc), 1, &per);
      for (int i = 0; syms && i < per; ++i)
        if (syms[i] != NoSymbol) std::printf("%s\n", XKeysymToString(syms[i]) ? XKeysymToString(syms[i]) : "?");
      if (syms) XFree(syms);
    }
    XCloseDisplay(d);
    return 0;
  }
  if (argc != 4 || (std::strcmp(argv[1], "column") != 0 && std::strcmp(argv[1], "row") != 0)) {
    std::fprintf(stderr, "usage: runs_probe column|row WINDOW POS\n");
    return 2;
  }
  const bool column = std::strcmp(argv[1], "column") == 0;
  const Window win = std::strtoul(argv[2], nullptr, 0);
  const int pos = std::atoi(argv[3]);
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, win, &a) || a.map_state != IsViewable) {
    std::fprintf(stderr, "runs_probe: window not viewable\n");
    return 1;
  }
  const int limit = column ? a.width : a.height;
  if (pos < 0 || pos >= limit) {
    std::fprintf(stderr, "runs_probe: position outside the window\n");
    return 1;
  }
  XImage* img = column ? XGetImage(d, win, pos, 0, 1, static_cast<unsigned>(a.height), AllPlanes, ZPixmap)
                       : XGetImage(d, win, 0, pos, static_cast<unsigned>(a.width), 1, AllPlanes, ZPixmap);
  if (!img) return 1;
  const int n = column ? a.height : a.width;
  int start = 0;
  unsigned long colour = rgb(img, a.visual, 0, 0);
  for (int i = 1; i <= n; ++i) {
    const unsigned long c = i < n ? (column ? rgb(img, a.visual, 0, i) : rgb(img, a.visual, i, 0)) : ~0ul;
    if (c == colour) continue;
    std::printf("%d %d %06lx\n", start, i - 1, colour);
    start = i;
    colour = c;
  }
  XDestroyImage(img);
  XCloseDisplay(d);
  return 0;
}
