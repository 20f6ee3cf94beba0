// Keys that go through an XIM input method server: proof that the server has
// handed them back.
//
// A program that takes its keys through XIM (xterm with XMODIFIERS=@im=ibus)
// passes every key it reads on to the server and translates it only when the
// server hands it back, later. Until then neither a rebinding of its keycodes
// nor switching the input method back on may happen: the key would be
// translated with the new map, or converted. The fence key travels the same
// way, so once the server has handed back every fence press the program passed
// on, including one sent after all the keys, it has handed back every key; the
// program then handles them before an Expose sent afterwards.

#include <QElapsedTimer>

#include "platform/x11/x11_desktop_internal.h"
#include "platform/xim_message.h"

#include <X11/extensions/XRes.h>

namespace vimble::x11 {

namespace {
// How long a server may keep keys before a barrier goes on without them.
constexpr qint64 kImReturnMs = 2000;
}  // namespace

void X11Desktop::start_xim_watch() {
  int count = 0;
  XResClient* clients = nullptr;
  if (XResQueryClients(dpy_, &count, &clients) && count > 0) resourceMask_ = clients[0].resource_mask;
  if (clients) XFree(clients);
  ximProtocol_ = atom("_XIM_PROTOCOL");
}

// A new client to type into: what is known about its input method so far.
void X11Desktop::reset_xim_watch() {
  ximOut_ = ximBack_ = 0;
  ximNotices_.clear();
}

void X11Desktop::on_xim_request(const XRecordInterceptData* data) {
  if (!watchedClient_ || !resourceMask_ || data->id_base == ownClient_) return;
  const XimRequest m = read_xim_request(data->data, static_cast<size_t>(data->data_len) * 4, data->client_swapped);
  if (m.kind == XimRequest::Kind::Other) return;
  const bool fence = m.kind == XimRequest::Kind::KeyForward && m.press && m.keycode == fenceCode_;
  if (data->id_base == watchedClient_) {
    // The program passes a key on to its server.
    if (m.kind == XimRequest::Kind::KeyForward) ximClients_.insert(watchedClient_);
    if (fence) ++ximOut_;
    return;
  }
  if ((m.window & ~resourceMask_) != watchedClient_) return;
  // A server hands a key back to the program, whole or in a property that
  // the program reads once told to.
  if (fence && m.viaProperty)
    ++ximNotices_[data->id_base];
  else if (fence)
    ++ximBack_;
  else if (m.kind == XimRequest::Kind::ForwardNotice && m.messageType == ximProtocol_) {
    auto it = ximNotices_.find(data->id_base);
    if (it != ximNotices_.end()) {
      ximBack_ += it->second;
      ximNotices_.erase(it);
    }
  }
}

// Waits (a bounded time) until the server of the watched program has handed
// back every key sent so far. True at once for a program without XIM.
bool X11Desktop::wait_im_returned() {
  if (!recDpy_ || !watchedClient_ || !fenceCode_) return true;
  XRecordProcessReplies(recDpy_);
  if (!ximClients_.count(watchedClient_)) return true;
  const unsigned long passedBefore = ximOut_;
  // Only a program with the focus gets the fence press to pass on.
  const bool focused = watched_has_focus();
  input_barrier();
  QElapsedTimer t;
  t.start();
  for (;;) {
    XRecordProcessReplies(recDpy_);
    if ((!focused || ximOut_ > passedBefore) && ximBack_ >= ximOut_) return true;
    const qint64 left = kImReturnMs - t.elapsed();
    if (left <= 0 || stopHeard_) break;
    // As for an Expose: a round trip of ours makes the server pass recorded
    // requests on.
    wait_readable(ConnectionNumber(recDpy_), static_cast<int>(std::min<qint64>(left, t.elapsed() < 50 ? 2 : 10)));
    XSync(dpy_, False);
  }
  // A server that keeps keys, or is gone, must not hold up every later barrier.
  ximBack_ = ximOut_;
  ximNotices_.clear();
  return false;
}

}  // namespace vimble::x11
