// When typed keys have been delivered, and when the focused client has read them.

#include <QElapsedTimer>

#include <algorithm>
#include <iterator>
#include <thread>

#include "platform/x11/x11_desktop_internal.h"

#include <X11/extensions/XTest.h>

namespace vimble::x11 {

// The server has handled everything sent so far: the clock of "delivered"
// starts for every slot used since the last sync.
void X11Desktop::sync_spares() {
  input_barrier();
  const auto now = Clock::now();
  for (SpareSlot& s : spares_)
    if (s.usedSinceSync) {
      s.usedSinceSync = false;
      s.readConfirmed = false;
      s.deliveredAt = now;
    }
}

bool X11Desktop::key_is_down(KeyCode kc) {
  char keymap[32];
  XQueryKeymap(dpy_, keymap);
  return keymap[kc / 8] & (1 << (kc % 8));
}

// XSync only says the server has read our requests: faked input waits in the
// server's event queue and may be delivered after a mapping change sent later.
// A press of the fence key shows up in the key state once everything queued
// before it has been delivered.
void X11Desktop::input_barrier() {
  if (!fenceCode_) {
    XSync(dpy_, False);
    return;
  }
  for (const bool down : {true, false}) {
    XTestFakeKeyEvent(dpy_, fenceCode_, down ? True : False, CurrentTime);
    XFlush(dpy_);
    QElapsedTimer t;
    t.start();
    while (key_is_down(fenceCode_) != down && t.elapsed() < 1000) {
      // A press of the STOP key freezes the keyboard until it is read: the
      // program's events must run for our keys to go on.
      if (lets_events_run()) QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
}

void X11Desktop::on_recorded(XPointer self, XRecordInterceptData* data) {
  auto* d = reinterpret_cast<X11Desktop*>(self);
  if (data->category == XRecordFromClient && data->data_len >= 6 &&
      (data->data[0] == 18 /* X_ChangeProperty */ || data->data[0] == 25 /* X_SendEvent */)) {
    d->on_xim_request(data);
    XRecordFreeData(data);
    return;
  }
  // Only a fetch that covers the fence keycode answers the fence: an older
  // change may still be on its way in when the fence is set.
  // The recorded stream is in the server's order: our own fence change comes
  // first, then the client's fetches that can answer it.
  if (data->category == XRecordFromClient && data->id_base == d->watchedClient_ && d->watchedClient_ != 0 &&
      data->data_len >= 1 && data->data[0] == 61 /* X_ClearArea */) {
    d->on_expose_answer(data);
  } else if (data->category == XRecordFromClient && data->id_base == d->ownClient_ && data->data_len >= 2 &&
      data->data[0] == 100 /* X_ChangeKeyboardMapping */ && data->data[4] == d->fenceCode_) {
    d->fenceSeen_ = true;
  } else if (data->category == XRecordFromClient && data->id_base == d->watchedClient_ && d->watchedClient_ != 0 &&
             d->fenceSeen_ && data->data_len >= 2) {
    const unsigned char* r = data->data;
    auto u16 = [&](int at) {
      return data->client_swapped ? static_cast<unsigned>(r[at] << 8 | r[at + 1])
                                  : static_cast<unsigned>(r[at] | r[at + 1] << 8);
    };
    const unsigned f = d->fenceCode_;
    bool covers = false;
    // Only XKB fetches count: they feed the client's own key lookup. A core
    // fetch (toolkits keep a table for their translations) can come from an
    // older change and be followed by the XKB fetch that matters.
    if (r[0] != 101 && r[1] == X_kbGetMap && data->data_len >= 4) {
      const bool fullSyms = u16(6) & XkbKeySymsMask;
      const bool partSyms = u16(8) & XkbKeySymsMask;
      covers = fullSyms || (partSyms && f >= r[12] && f < static_cast<unsigned>(r[12]) + r[13]);
    }
    if (covers) ++d->fetches_;
  }
  XRecordFreeData(data);
}

void X11Desktop::start_watching() {
  pongDpy_ = XOpenDisplay(DisplayString(dpy_));
  if (pongDpy_) {
    // GTK answers with SubstructureNotify, Qt with StructureNotify, both with
    // SubstructureRedirect (the window manager's alone).
    XSelectInput(pongDpy_, DefaultRootWindow(pongDpy_), StructureNotifyMask | SubstructureNotifyMask);
    XSync(pongDpy_, False);
  }
  int major = 0, minor = 0, xkbOpcode = 0, ev = 0, err = 0;
  if (!XRecordQueryVersion(dpy_, &major, &minor)) return;
  if (!XQueryExtension(dpy_, "XKEYBOARD", &xkbOpcode, &ev, &err)) return;
  XRecordRange* ranges[5] = {XRecordAllocRange(), XRecordAllocRange(), XRecordAllocRange(), XRecordAllocRange(),
                             XRecordAllocRange()};
  if (std::any_of(std::begin(ranges), std::end(ranges), [](XRecordRange* r) { return !r; })) return;
  ranges[0]->core_requests.first = ranges[0]->core_requests.last = 100;  // X_ChangeKeyboardMapping (our fence)
  ranges[2]->core_requests.first = ranges[2]->core_requests.last = 61;   // X_ClearArea (Expose answers)
  // XIM messages travel in properties and ClientMessages.
  ranges[3]->core_requests.first = ranges[3]->core_requests.last = 18;  // X_ChangeProperty
  ranges[4]->core_requests.first = ranges[4]->core_requests.last = 25;  // X_SendEvent
  ranges[1]->ext_requests.ext_major.first = ranges[1]->ext_requests.ext_major.last = static_cast<unsigned char>(xkbOpcode);
  ranges[1]->ext_requests.ext_minor.first = ranges[1]->ext_requests.ext_minor.last = X_kbGetMap;
  XRecordClientSpec all = XRecordAllClients;
  recCtx_ = XRecordCreateContext(dpy_, 0, &all, 1, ranges, 5);
  for (XRecordRange* r : ranges) XFree(r);
  XSync(dpy_, False);
  if (!recCtx_) return;
  recDpy_ = XOpenDisplay(DisplayString(dpy_));
  ownClient_ = client_base(recCtx_);
  if (!recDpy_ || !XRecordEnableContextAsync(recDpy_, recCtx_, &X11Desktop::on_recorded, reinterpret_cast<XPointer>(this))) {
    if (recDpy_) XCloseDisplay(recDpy_);
    recDpy_ = nullptr;
    XRecordFreeContext(dpy_, recCtx_);
    recCtx_ = 0;
    return;
  }
  start_xim_watch();
  // Whatever is recorded while no barrier waits is read as it comes, so that
  // it never piles up in the server.
  if (QCoreApplication::instance()) {
    recNotifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(recDpy_), QSocketNotifier::Read);
    QObject::connect(recNotifier_.get(), &QSocketNotifier::activated, [this] { XRecordProcessReplies(recDpy_); });
  }
}

// The client of the focused window is the one whose fetches count.
void X11Desktop::watch_focus_client() {
  const XID before = watchedClient_;
  watchedClient_ = 0;
  watchedWindow_ = 0;
  watchedPid_ = 0;
  pingWindow_ = 0;
  const Window focus = input_focus();
  if (!focus) return;
  if (pongDpy_) pingWindow_ = ping_window(focus);
  if (!recDpy_) return;
  watchedClient_ = client_base(focus);
  if (watchedClient_ == ownClient_) watchedClient_ = 0;
  if (watchedClient_) watchedWindow_ = focus;
  if (watchedClient_ != before) reset_xim_watch();
}

// Changes the fence keycode and waits until the focused client fetches the
// mapping: it has then read every key sent before. False when there is no
// such client to watch or it did not answer in time (the plain hold applies).
bool X11Desktop::fence_and_wait() {
  if (!recDpy_ || !watchedClient_ || !fenceCode_) return false;
  // The fence key goes to the focused window: only that client can answer.
  if (!watched_has_focus()) return false;
  XRecordProcessReplies(recDpy_);
  fenceSeen_ = false;
  const unsigned long before = fenceAskedAt_ = fetches_;
  // Two different symbols that type nothing, so each fence is a real change.
  fenceFlip_ = !fenceFlip_;
  KeySym syms[2] = {0xffffff /* VoidSymbol */, fenceFlip_ ? 0xffffffUL : NoSymbol};
  fenceDirty_ = true;
  update_record();
  XChangeKeyboardMapping(dpy_, fenceCode_, 2, syms, 1);
  // A key on the fence makes a lazy client look the mapping up even when
  // nothing else follows.
  set_mods(0);
  input_barrier();
  QElapsedTimer t;
  t.start();
  while (fetches_ == before) {
    const qint64 left = opt_.fenceTimeoutMs - t.elapsed();
    if (left <= 0) {
      clientLagMs_ = opt_.fenceTimeoutMs;
      return false;
    }
    wait_readable(ConnectionNumber(recDpy_), static_cast<int>(left));
    if (stopHeard_) return false;
    XRecordProcessReplies(recDpy_);
  }
  clientLagMs_ = static_cast<int>(t.elapsed());
  answeringClient_ = watchedClient_;
  return true;
}

// Whether the client has answered the last fence since it timed out.
bool X11Desktop::late_fence_answer() {
  if (!recDpy_) return false;
  XRecordProcessReplies(recDpy_);
  if (fetches_ == fenceAskedAt_) return false;
  answeringClient_ = watchedClient_;
  return true;
}

// In the middle of typing: a client that has answered fences before and has
// not answered this one is stopped or busy, and rebinding now would change
// what its unread keys type. So the wait goes on while it may still read them
// and has the focus (the fence key goes there). A client that never answers
// gets the plain hold.
bool X11Desktop::wait_late_answer() {
  if (!watchedClient_ || watchedClient_ != answeringClient_) return false;
  const auto since = Clock::now();
  while (reader_may_still_read(since) && watched_has_focus()) {
    wait_readable(ConnectionNumber(recDpy_), opt_.readRetryMs);
    if (stopHeard_) return false;
    if (late_fence_answer()) return true;
  }
  return false;
}

bool X11Desktop::watched_has_focus() {
  const Window focus = input_focus();
  return focus && watchedClient_ && client_base(focus) == watchedClient_;
}

// The fence keycode goes back to empty, so the keyboard map is as we found it.
void X11Desktop::clear_fence() {
  if (!fenceCode_ || !fenceDirty_) return;
  XkbDescPtr xkb = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
  if (!xkb) return;
  XkbChangeTypesOfKey(xkb, fenceCode_, 0, XkbGroup1Mask, nullptr, nullptr);
  XkbMapChangesRec changes{};
  changes.changed = XkbKeySymsMask;
  changes.first_key_sym = fenceCode_;
  changes.num_key_syms = 1;
  XkbChangeMap(dpy_, xkb, &changes);
  XkbFreeKeyboard(xkb, 0, True);
  fenceDirty_ = false;
  update_record();
}

// Pings the focused top-level window and waits for its answer: it has then
// read and translated every key delivered before (X delivers a client's
// events in order). False when it does not list the protocol or did not
// answer in time; a window that stayed silent is asked again once it has
// answered late.
bool X11Desktop::ping_and_wait() {
  if (!pongDpy_ || !pingWindow_) return false;
  // Keys still with an input method server reach the program after the ping.
  wait_im_returned();
  const Atom protocols = atom("WM_PROTOCOLS"), ping = atom("_NET_WM_PING");
  // Whether an event is the answer to a ping of ours to this window from
  // `oldest` on; our own stamps tell the window manager's pings apart.
  auto answer = [&](const XEvent& ev, unsigned long oldest) {
    const XClientMessageEvent& c = ev.xclient;
    const unsigned long stamp = static_cast<unsigned long>(c.data.l[1]) & 0xffffffffUL;
    return ev.type == ClientMessage && c.message_type == protocols && c.format == 32 &&
           static_cast<Atom>(c.data.l[0]) == ping && static_cast<Window>(c.data.l[2]) == pingWindow_ &&
           stamp >= oldest && stamp <= pingStamp_;
  };
  // One that never answers costs the timeout once, not once per round.
  if (pingWindow_ == silentWindow_) {
    bool late = false;
    while (XPending(pongDpy_)) {
      XEvent got;
      XNextEvent(pongDpy_, &got);
      late |= answer(got, silentStamp_);
    }
    if (!late) return false;
    silentWindow_ = 0;
  }
  const unsigned long stamp = pingStamp_ = (pingStamp_ + 1) & 0xffffffffUL;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = pingWindow_;
  ev.xclient.message_type = protocols;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(ping);
  ev.xclient.data.l[1] = static_cast<long>(stamp);
  ev.xclient.data.l[2] = static_cast<long>(pingWindow_);
  const int errors = x_error_count();
  XSendEvent(dpy_, pingWindow_, False, NoEventMask, &ev);
  XSync(dpy_, False);
  if (x_error_count() != errors) return false;  // the window is gone
  QElapsedTimer t;
  t.start();
  for (;;) {
    while (XPending(pongDpy_)) {
      XEvent got;
      XNextEvent(pongDpy_, &got);
      if (answer(got, stamp)) return true;
    }
    const qint64 left = opt_.pingTimeoutMs - t.elapsed();
    if (left <= 0) break;
    wait_readable(ConnectionNumber(pongDpy_), static_cast<int>(left));
    if (stopHeard_) return false;  // not silent: nobody waited for it
  }
  silentWindow_ = pingWindow_;
  silentStamp_ = stamp;
  return false;
}

}  // namespace vimble::x11
