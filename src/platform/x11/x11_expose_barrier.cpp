// The Expose barrier: proof that a client has handled, not only read, its keys.
//
// An Xlib client marks its copy of the keyboard map stale as soon as it reads
// a mapping change from its connection, which may be before it handles keys
// queued ahead of that change: it then translates them with the new map. A
// fetch of the map therefore proves only that the keys were read. A client
// handles its events in order, so when it answers an Expose we send after the
// keys, by drawing the exposed rectangle, it has handled every key before.
// xterm, for one, clears an exposed strip of its border with exactly the
// exposed rectangle; each barrier asks for a rectangle of its own, so the
// answer cannot be mistaken for other drawing.

#include <QElapsedTimer>

#include "platform/x11/x11_desktop_internal.h"

namespace vimble::x11 {

namespace {
constexpr int kMaxExposeWindows = 8;
}

// The focused window and its descendants of the same client: the one that
// draws may be a child of the one that has the focus.
void X11Desktop::find_expose_windows() {
  exposeWindows_.clear();
  exposeWindowsOf_ = watchedWindow_;
  find_sync_counter();
  std::vector<Window> todo{watchedWindow_};
  while (!todo.empty() && static_cast<int>(exposeWindows_.size()) < kMaxExposeWindows) {
    const Window w = todo.front();
    todo.erase(todo.begin());
    exposeWindows_.push_back(w);
    Window rootRet = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    const int errors = x_error_count();
    if (!XQueryTree(dpy_, w, &rootRet, &parent, &children, &count) || x_error_count() != errors) continue;
    for (unsigned i = 0; i < count; ++i)
      if (client_base(children[i]) == watchedClient_) todo.push_back(children[i]);
    if (children) XFree(children);
  }
}

// Sends the watched client an Expose of a rectangle of its own after every
// key sent so far. False when there is no window to send it to.
bool X11Desktop::ask_expose() {
  if (!recDpy_ || !watchedClient_ || !watchedWindow_) return false;
  if (exposeWindowsOf_ != watchedWindow_) find_expose_windows();
  if (exposeWindows_.empty()) return false;
  // Keys still with an input method server reach the program after this Expose.
  wait_im_returned();
  XRecordProcessReplies(recDpy_);
  // 256 rectangles in turn, each a one-pixel-wide strip at the left edge.
  ++exposeStamp_;
  exposeY_ = static_cast<int>(exposeStamp_ % 16);
  exposeHeight_ = 1 + static_cast<int>((exposeStamp_ / 16) % 16);
  exposeAnswered_ = false;
  exposeAsked_ = true;
  const int errors = x_error_count();
  ask_sync();
  for (Window w : exposeWindows_) {
    XEvent ev{};
    ev.xexpose.type = Expose;
    ev.xexpose.window = w;
    ev.xexpose.x = 0;
    ev.xexpose.y = exposeY_;
    ev.xexpose.width = 1;
    ev.xexpose.height = exposeHeight_;
    ev.xexpose.count = 0;
    XSendEvent(dpy_, w, False, ExposureMask, &ev);
  }
  XSync(dpy_, False);
  if (x_error_count() != errors) {
    // A window went away: look again next time.
    exposeWindowsOf_ = 0;
    exposeAsked_ = false;
    return false;
  }
  return true;
}

// Whether the last Expose has been answered; an answer teaches that this
// client answers them.
bool X11Desktop::expose_answered() {
  if (!exposeAsked_ || !recDpy_) return false;
  XRecordProcessReplies(recDpy_);
  if (!exposeAnswered_ && sync_answered()) exposeAnswered_ = true;
  if (exposeAnswered_) exposer_ = watchedClient_;
  return exposeAnswered_;
}

// Waits up to ms for the answer; a STOP ends the wait (false).
bool X11Desktop::wait_expose(int ms) {
  QElapsedTimer t, sinceLook;
  t.start();
  sinceLook.start();
  while (!expose_answered()) {
    const qint64 left = ms - t.elapsed();
    if (left <= 0 || stopHeard_) return false;
    // The server passes recorded requests on only when it sends a client
    // something else, and ClearArea has no reply: a round trip of ours makes
    // it send them (reading a sync counter is one already). Often at first,
    // since a responsive client answers at once.
    const qint64 slice = t.elapsed() < 50 ? 2 : 10;
    wait_readable(ConnectionNumber(recDpy_), static_cast<int>(std::min(left, slice)));
    if (!syncAsked_) XSync(dpy_, False);
    if (sinceLook.elapsed() >= opt_.readRetryMs) {
      if (!window_exists(watchedWindow_)) return expose_answered();
      sinceLook.restart();
    }
  }
  return true;
}

// In the middle of typing: a client known to answer Exposes has handled its
// keys once it answers this one. It is waited for as long as it may still
// read them (stopped or busy, its window there), and unlike the fence this
// needs no focus: the Expose reaches it wherever the focus went.
bool X11Desktop::keys_handled() {
  if (!knows_exposer() || !ask_expose()) return false;
  return wait_expose(opt_.readPatienceMs);
}

// Before the input method converts again: the keys sent so far must have
// been handled. Bounded, since an ending program must not hang on a busy one.
void X11Desktop::wait_keys_handled() {
  if (!startedUp_) return;
  watch_focus_client();
  input_barrier();
  const bool stopped = std::exchange(stopHeard_, false);
  if (ask_expose()) wait_expose(knows_exposer() ? 2000 : 500);
  stopHeard_ = stopped;
}

void X11Desktop::on_expose_answer(const XRecordInterceptData* data) {
  if (!exposeAsked_ || exposeAnswered_ || data->data_len < 4) return;
  const unsigned char* r = data->data;
  auto u16 = [&](int at) {
    return data->client_swapped ? static_cast<unsigned>(r[at] << 8 | r[at + 1])
                                : static_cast<unsigned>(r[at] | r[at + 1] << 8);
  };
  // ClearArea: window, x, y, width, height.
  if (u16(8) == 0 && u16(10) == static_cast<unsigned>(exposeY_) && u16(12) == 1 &&
      u16(14) == static_cast<unsigned>(exposeHeight_))
    exposeAnswered_ = true;
}

}  // namespace vimble::x11
