// Connection, globals, waits, the pointer and letting go of everything.
#include "platform/wayland/wayland_desktop.h"

#include "platform/input_maps.h"
#include "platform/wayland/wayland_desktop_internal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstring>

#include <signal.h>

namespace vimble::wayland {

namespace {

// Linux input event codes of the buttons (linux/input-event-codes.h).
constexpr uint32_t kButtonLeft = 0x110, kButtonRight = 0x111, kButtonMiddle = 0x112;

const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
      static_cast<WaylandDesktop*>(data)->on_global(registry, name, interface, version);
    },
    [](void*, wl_registry*, uint32_t) {},
};

const wl_output_listener kOutputListener = {
    [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {},
    [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
      static_cast<WaylandDesktop*>(data)->on_output_mode(flags, width, height);
    },
    [](void* data, wl_output*) { static_cast<WaylandDesktop*>(data)->on_output_done(); },
    [](void* data, wl_output*, int32_t scale) { static_cast<WaylandDesktop*>(data)->on_output_scale(scale); },
    nullptr,
    nullptr,
};

const zwlr_foreign_toplevel_manager_v1_listener kToplevelManagerListener = {
    [](void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
      static_cast<WaylandDesktop*>(data)->on_toplevel(handle);
    },
    [](void*, zwlr_foreign_toplevel_manager_v1*) {},
};

}  // namespace

uint32_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

bool process_alive(qint64 pid) {
  if (pid <= 0 || pid > 0x7fffffff) return false;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return ::kill(static_cast<pid_t>(pid), 0) == 0;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  const char state = close >= 0 && close + 2 < line.size() ? line[close + 2] : 0;
  return state != 'Z' && state != 'X';
}

WaylandDesktop::WaylandDesktop(wl_display* display) : display_(display) {}

WaylandDesktop::~WaylandDesktop() {
  typing_ = false;
  release_all();
  destroy_keyboard();
  notifier_.reset();
  if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
  for (Toplevel& t : toplevels_) zwlr_foreign_toplevel_handle_v1_destroy(t.handle);
  if (toplevelManager_) {
    zwlr_foreign_toplevel_manager_v1_stop(toplevelManager_);
    zwlr_foreign_toplevel_manager_v1_destroy(toplevelManager_);
  }
  if (pointerManager_) zwlr_virtual_pointer_manager_v1_destroy(pointerManager_);
  if (keyboardManager_) zwp_virtual_keyboard_manager_v1_destroy(keyboardManager_);
  if (output_) wl_output_destroy(output_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_roundtrip(display_);
  wl_display_disconnect(display_);
}

void WaylandDesktop::on_global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto bind = [&](const wl_interface* iface, uint32_t highest) {
    return wl_registry_bind(registry, name, iface, std::min(version, highest));
  };
  if (!std::strcmp(interface, wl_seat_interface.name) && !seat_) {
    seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 1));
  } else if (!std::strcmp(interface, wl_output_interface.name) && !output_) {
    output_ = static_cast<wl_output*>(bind(&wl_output_interface, 2));
    wl_output_add_listener(output_, &kOutputListener, this);
  } else if (!std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name)) {
    keyboardManager_ = static_cast<zwp_virtual_keyboard_manager_v1*>(bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
  } else if (!std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name)) {
    pointerManager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(bind(&zwlr_virtual_pointer_manager_v1_interface, 1));
  } else if (!std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name)) {
    toplevelManager_ =
        static_cast<zwlr_foreign_toplevel_manager_v1*>(bind(&zwlr_foreign_toplevel_manager_v1_interface, 3));
    zwlr_foreign_toplevel_manager_v1_add_listener(toplevelManager_, &kToplevelManagerListener, this);
  }
}

void WaylandDesktop::on_output_mode(uint32_t flags, int32_t width, int32_t height) {
  if (flags & WL_OUTPUT_MODE_CURRENT) pendingMode_ = QSize(width, height);
}

void WaylandDesktop::on_output_done() {
  if (pendingMode_.isValid()) screen_ = pendingMode_ / outputScale_;
}

bool WaylandDesktop::connect_globals(QString* why) {
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  wl_display_roundtrip(display_);
  QStringList missing;
  if (!keyboardManager_) missing << QString::fromLatin1(zwp_virtual_keyboard_manager_v1_interface.name);
  if (!pointerManager_) missing << QString::fromLatin1(zwlr_virtual_pointer_manager_v1_interface.name);
  if (!toplevelManager_) missing << QString::fromLatin1(zwlr_foreign_toplevel_manager_v1_interface.name);
  if (!seat_) missing << QStringLiteral("wl_seat");
  if (!missing.isEmpty()) {
    if (why) *why = QStringLiteral("the compositor lacks %1").arg(missing.join(QStringLiteral(", ")));
    return false;
  }
  // The output's size and the windows that exist already.
  wl_display_roundtrip(display_);
  wl_display_roundtrip(display_);
  // Keyboard and pointer live as long as this desktop: a seat whose devices
  // come and go makes clients drop and make their own keyboard and pointer
  // objects, and what is sent meanwhile reaches none.
  ensure_keyboard();
  ensure_pointer();
  sync();
  return true;
}

void WaylandDesktop::read_events() {
  if (wl_display_dispatch_pending(display_) < 0) return;
  wl_display_flush(display_);
  if (!notifier_ && QCoreApplication::instance()) {
    notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      if (wl_display_dispatch(display_) < 0) notifier_->setEnabled(false);  // the compositor is gone
    });
  }
}

bool WaylandDesktop::wait_for(const std::function<bool()>& done, int ms) {
  read_events();
  if (done()) return true;
  if (!QCoreApplication::instance()) {
    // No event loop (a tool without Qt's application): block on the connection.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
      if (wl_display_roundtrip(display_) < 0) return false;
      if (!done()) QThread::msleep(10);
    }
    return done();
  }
  bool late = false;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [&late] { late = true; });
  deadline.start(ms);
  while (!done() && !late) {
    wl_display_flush(display_);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    wl_display_dispatch_pending(display_);
  }
  return done();
}

void WaylandDesktop::sync() {
  wl_display_roundtrip(display_);
}

void WaylandDesktop::do_events() {
  read_events();
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

bool WaylandDesktop::ensure_pointer() {
  if (!pointer_) pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointerManager_, seat_);
  return pointer_ != nullptr;
}

void WaylandDesktop::pointer_action(const PointerAction& action) {
  if (!ensure_pointer()) return;
  // The point on the scale of the output layout in pixels, as on X11.
  const int w = std::max(1, screen_.width()), h = std::max(1, screen_.height());
  zwlr_virtual_pointer_v1_motion_absolute(pointer_, now_ms(), absolute_to_pixel(action.x, w),
                                          absolute_to_pixel(action.y, h), w, h);
  zwlr_virtual_pointer_v1_frame(pointer_);
  if (action.kind != PointerKind::Move) {
    const uint32_t button = action.button == PointerButton::Left    ? kButtonLeft
                            : action.button == PointerButton::Right ? kButtonRight
                                                                    : kButtonMiddle;
    const bool down = action.kind == PointerKind::Press;
    if (down)
      buttonsDown_.insert(button);
    else
      buttonsDown_.erase(button);
    zwlr_virtual_pointer_v1_button(pointer_, now_ms(), button, down ? 1 : 0);
    zwlr_virtual_pointer_v1_frame(pointer_);
  }
  sync();
}

void WaylandDesktop::release_all() {
  // Called from the events a long text lets run (an ending signal): the text
  // ends at its next character and lets go of everything then.
  if (typing_) {
    releasePending_ = true;
    return;
  }
  if (pointer_) {
    for (uint32_t b : buttonsDown_) zwlr_virtual_pointer_v1_button(pointer_, now_ms(), b, 0);
    if (!buttonsDown_.empty()) zwlr_virtual_pointer_v1_frame(pointer_);
  }
  buttonsDown_.clear();
  if (keyboard_) {
    for (uint32_t code : std::set<uint32_t>(keysDown_.begin(), keysDown_.end())) send_key(code, false);
    keysDown_.clear();
    typingMods_ = heldMods_ = 0;
    send_modifiers();
  }
  sync();
}

bool WaylandDesktop::grab_stop_key(const QString& keyName, std::function<void()> /*onPress*/, QString* why) {
  if (keyName.isEmpty()) return true;
  if (why)
    *why = QStringLiteral("cannot be taken from the whole desktop in a Wayland session: "
                          "bind it to \"vimble --stop\" in the compositor's configuration");
  return false;
}

bool WaylandDesktop::grab_hotkey(int /*id*/, const QString& combination, std::function<void()> /*onPress*/,
                                 QString* why) {
  if (combination.isEmpty()) return true;
  if (why)
    *why = combination + QStringLiteral(" cannot be taken from the whole desktop in a Wayland session: "
                                        "bind it to \"vimble --press N\" in the compositor's configuration");
  return false;
}

}  // namespace vimble::wayland

namespace vimble {

std::unique_ptr<Desktop> make_wayland_desktop(std::unique_ptr<Desktop>& panelDesktop, QString* why) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    if (why) *why = QStringLiteral("no Wayland compositor answers on WAYLAND_DISPLAY");
    return nullptr;
  }
  auto desktop = std::make_unique<wayland::WaylandDesktop>(display);
  if (!desktop->connect_globals(why)) return nullptr;
  desktop->adopt_panel_desktop(std::move(panelDesktop));
  return desktop;
}

}  // namespace vimble
