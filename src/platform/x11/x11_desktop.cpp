// The X11 desktop: opening the display, and the object that owns it. The
// parts of X11Desktop live in the x11_*.cpp files next to this one.
#include <QtDebug>

#include "platform/x11/x11_desktop_internal.h"

#include <X11/extensions/XTest.h>

namespace vimble {
namespace x11 {
namespace {

// Xlib's default handler ends the process; a window that vanishes between two
// requests is normal here, so errors are only counted.
int xErrors = 0;
int ignore_x_error(Display*, XErrorEvent*) {
  ++xErrors;
  return 0;
}

}  // namespace

int x_error_count() { return xErrors; }

X11Desktop::X11Desktop(Display* dpy, int xkbEventBase, const X11DesktopOptions& opt)
    : dpy_(dpy), xkbEventBase_(xkbEventBase), opt_(opt) {
  root_ = DefaultRootWindow(dpy_);
  // Selected first: a change made before the keyboard is loaded reloads it.
  XkbSelectEvents(dpy_, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                  XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
  restoreTimer_.setSingleShot(true);
  QObject::connect(&restoreTimer_, &QTimer::timeout, [this] {
    // Due while a text lets events run: the text's end starts it again.
    if (!typing_) restore_spares();
  });
}

// Round trips and a server grab that would hold up the panel's first map.
void X11Desktop::finish_start_up() {
  if (startedUp_) return;
  startedUp_ = true;
  give_back_and_claim();
  load_keyboard();
  start_watching();
  start_sync();
}

X11Desktop::~X11Desktop() {
  // A program that ends before its panel was shown still gives back what an
  // ended Vimble left.
  if (!startedUp_) give_back_and_claim(false);
  // Nobody is left to wait for a client that has not read its keys.
  ending_ = true;
  release_all();
  recNotifier_.reset();
  if (recDpy_) {
    XRecordDisableContext(dpy_, recCtx_);
    XSync(dpy_, False);
    XRecordFreeContext(dpy_, recCtx_);
    XCloseDisplay(recDpy_);
  }
  if (pongDpy_) XCloseDisplay(pongDpy_);
  XCloseDisplay(dpy_);
}

}  // namespace x11

std::unique_ptr<Desktop> make_x11_desktop(QString* error, const X11DesktopOptions& options) {
  auto fail = [error](const QString& msg) -> std::unique_ptr<Desktop> {
    qWarning().noquote() << msg;
    if (error) *error = msg;
    return nullptr;
  };
  XSetErrorHandler(x11::ignore_x_error);
  int major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0, xkbEvent = 0, xkbError = 0;
  Display* dpy = XkbOpenDisplay(nullptr, &xkbEvent, &xkbError, &major, &minor, &reason);
  if (!dpy) {
    const QByteArray name = qgetenv("DISPLAY");
    return fail(reason == XkbOD_NonXkbServer
                    ? QStringLiteral("The X display \"%1\" has no XKB keyboard extension")
                          .arg(QString::fromLocal8Bit(name))
                    : QStringLiteral("Cannot open the X display \"%1\"").arg(QString::fromLocal8Bit(name)));
  }
  int ev = 0, err = 0, maj = 0, min = 0;
  if (!XTestQueryExtension(dpy, &ev, &err, &maj, &min)) {
    XCloseDisplay(dpy);
    return fail(QStringLiteral("The X display has no XTEST extension"));
  }
  // Our own synthetic events must not be ignored while another client grabs the server.
  XTestGrabControl(dpy, True);
  return std::make_unique<x11::X11Desktop>(dpy, xkbEvent, options);
}

}  // namespace vimble
