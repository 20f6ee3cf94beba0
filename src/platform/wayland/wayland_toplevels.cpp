// Other clients' windows through the foreign-toplevel protocol: finding the
// window of a started program, activating and closing it.
#include "platform/wayland/wayland_desktop_internal.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtDebug>

namespace vimble::wayland {

namespace {

// A started program's window must come within this (as on X11).
constexpr int kWindowWaitMs = 3000;
constexpr int kActivationWaitMs = 2000;

const zwlr_foreign_toplevel_handle_v1_listener kHandleListener = {
    [](void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
      static_cast<Toplevel*>(data)->title = QString::fromUtf8(title);
    },
    [](void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
      static_cast<Toplevel*>(data)->appId = QString::fromUtf8(appId);
    },
    [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
    [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
    [](void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
      auto* t = static_cast<Toplevel*>(data);
      t->activated = false;
      const auto* s = static_cast<const uint32_t*>(states->data);
      for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i)
        if (s[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) t->activated = true;
    },
    [](void* data, zwlr_foreign_toplevel_handle_v1*) { static_cast<Toplevel*>(data)->described = true; },
    [](void* data, zwlr_foreign_toplevel_handle_v1*) { static_cast<Toplevel*>(data)->closed = true; },
    [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},
};

// Vimble's own windows carry its application name as app id (native) or as
// window class (XWayland); a launch of Vimble names it as its program.
bool names_vimble(const QString& name) {
  return QCoreApplication::instance() && !name.isEmpty() &&
         name.compare(QCoreApplication::applicationName(), Qt::CaseInsensitive) == 0;
}

bool names_program(const Toplevel& t, const QString& name) {
  return !name.isEmpty() &&
         (t.appId.contains(name, Qt::CaseInsensitive) || t.title.contains(name, Qt::CaseInsensitive));
}

}  // namespace

void WaylandDesktop::on_toplevel(zwlr_foreign_toplevel_handle_v1* handle) {
  // Closed windows are forgotten once a new one comes.
  for (auto it = toplevels_.begin(); it != toplevels_.end();) {
    if (it->closed) {
      zwlr_foreign_toplevel_handle_v1_destroy(it->handle);
      it = toplevels_.erase(it);
    } else {
      ++it;
    }
  }
  Toplevel& t = toplevels_.emplace_back();
  t.handle = handle;
  t.serial = nextSerial_++;
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandleListener, &t);
}

LaunchResult WaylandDesktop::launch_program(const QString& path, int /*style*/) {
  // Every window that exists now (Vimble's own panel included) must be known
  // before the launch, or it would count as the started program's.
  read_events();
  sync();
  const uint64_t before = nextSerial_ - 1;
  LaunchResult r = launch_detached(path);
  if (r.ok()) launches_[r.taskId] = Launch{before, QFileInfo(plan_launch(path).program).fileName()};
  return r;
}

Toplevel* WaylandDesktop::toplevel_of(qint64 taskId) {
  for (Toplevel& t : toplevels_)
    if (t.task == taskId && !t.closed) return &t;
  const auto launch = launches_.find(taskId);
  if (launch == launches_.end()) return nullptr;
  const bool launchesVimble = names_vimble(launch->second.name);
  // The first described window that appeared after the launch and belongs to
  // no other launch; among several, one whose app id or title names the program.
  auto pick = [&]() -> Toplevel* {
    Toplevel* first = nullptr;
    for (Toplevel& t : toplevels_) {
      if (t.closed || !t.described || t.task != 0 || t.serial <= launch->second.after) continue;
      // A window Vimble opens during the run (a prompt, a file choice) is not the target's.
      if (names_vimble(t.appId) && !launchesVimble) continue;
      if (names_program(t, launch->second.name)) return &t;
      if (!first) first = &t;
    }
    return first;
  };
  Toplevel* found = nullptr;
  wait_for([&] { return (found = pick()) != nullptr || !process_alive(taskId); }, kWindowWaitMs);
  found = pick();
  if (found) found->task = taskId;
  return found;
}

bool WaylandDesktop::activate(Toplevel* t) {
  zwlr_foreign_toplevel_handle_v1_activate(t->handle, seat_);
  // The state known until now may be old (the user clicked the panel since):
  // only what the compositor says after this request counts.
  sync();
  return wait_for([t] { return t->closed || t->activated; }, kActivationWaitMs) && !t->closed;
}

bool WaylandDesktop::activate_task(qint64 taskId) {
  if (!process_alive(taskId)) return false;
  Toplevel* t = toplevel_of(taskId);
  if (!t) {
    qWarning("activate_task: no window of task %lld appeared", static_cast<long long>(taskId));
    return false;
  }
  return activate(t);
}

bool WaylandDesktop::activate_title(const QString& title) {
  read_events();
  for (Toplevel& t : toplevels_)
    if (!t.closed && t.title == title) return activate(&t);
  return false;
}

bool WaylandDesktop::close_task(qint64 taskId) {
  if (!process_alive(taskId)) return false;
  Toplevel* t = toplevel_of(taskId);
  if (!t) return false;
  zwlr_foreign_toplevel_handle_v1_close(t->handle);
  sync();
  return true;
}

}  // namespace vimble::wayland
