// Reads what a window shows, so the run tests can find buttons and list rows
// from the drawn picture instead of guessing the toolkit's metrics.
// Usage: runs_probe column WINDOW X   -> "y0 y1 rrggbb" per run of one colour
//        runs_probe row WINDOW Y      -> "x0 x1 rrggbb" per run of one colour
//        runs_probe keys              -> the keycodes the server has down
//        runs_probe grab KEYSYM       -> holds a grab of that key on the root
//                                        window, prints "grabbed", waits to be killed
//        runs_probe buttons           -> the pointer buttons the server has down
//        runs_probe syms KEYCODE      -> its keysym names, one a line (none: empty)
//        runs_probe bind KEYCODE NAME -> binds the keysym NAME there, as a user's tool would
// Coordinates are relative to the window; WINDOW is a decimal or 0x id.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  if (argc == 3 && std::strcmp(argv[1], "grab") == 0) {
    // Another program that owns the key, as a desktop's own shortcuts may.
    Display* d = XOpenDisplay(nullptr);
    const KeySym ks = XStringToKeysym(argv[2]);
    const KeyCode code = ks ? XKeysymToKeycode(d, ks) : 0;
    if (!d || !code) return 1;
    XGrabKey(d, code, 0, DefaultRootWindow(d), True, GrabModeAsync, GrabModeAsync);
    XSync(d, False);
    std::printf("grabbed\n");
    std::fflush(stdout);
    for (;;) {
      XEvent e;
      XNextEvent(d, &e);
    }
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
