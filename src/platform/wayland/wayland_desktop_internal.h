#pragma once
// The Wayland desktop's state, shared by its source files. Only this folder
// includes Wayland headers.
#include "platform/desktop.h"
#include "platform/launch.h"
#include "platform/wayland/wayland_keymap.h"

#include <QSocketNotifier>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>

#include <wayland-client.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace vimble::wayland {

// One top-level window of another client, as the compositor describes it.
struct Toplevel {
  zwlr_foreign_toplevel_handle_v1* handle = nullptr;
  uint64_t serial = 0;  // order of appearance
  QString title, appId;
  bool activated = false;
  bool described = false;  // its first "done" has come
  bool closed = false;
  qint64 task = 0;  // the launched task it was found for, 0 none yet
};

// A program started from here, whose window is the first new top-level after it.
struct Launch {
  uint64_t after = 0;  // toplevels with a larger serial appeared after the launch
  QString name;        // the program's file name, the tie-breaker
};

bool process_alive(qint64 pid);
// Milliseconds of the monotonic clock, the protocols' event time.
uint32_t now_ms();

class WaylandDesktop final : public Desktop {
 public:
  explicit WaylandDesktop(wl_display* display);
  void adopt_panel_desktop(std::unique_ptr<Desktop> panelDesktop) { panelDesktop_ = std::move(panelDesktop); }
  ~WaylandDesktop() override;
  // Binds the globals; false with why when a protocol is missing.
  bool connect_globals(QString* why);

  bool send_keys(const QString& text, bool wait) override;
  void set_typing_stop(std::function<bool()> stopped) override { typingStop_ = std::move(stopped); }
  bool activate_task(qint64 taskId) override;
  void set_action_time(quint32 /*serverTime*/) override {}
  bool close_task(qint64 taskId) override;
  bool task_alive(qint64 taskId) override { return process_alive(taskId); }
  bool activate_title(const QString& title) override;
  LaunchResult launch_program(const QString& path, int style) override;
  void press_key(PressKey key, KeyDirection direction) override;
  void pointer_action(const PointerAction& action) override;
  void do_events() override;
  QSize screen_size() const override { return screen_; }
  void set_zorder(quintptr window, int code) override {
    if (panelDesktop_) panelDesktop_->set_zorder(window, code);
  }
  void release_all() override;
  bool grab_stop_key(const QString& keyName, std::function<void()> onPress, QString* why) override;
  bool grab_hotkey(int id, const QString& combination, std::function<void()> onPress, QString* why) override;

  // Wayland callbacks (static trampolines live in the .cpp files).
  void on_global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  void on_output_mode(uint32_t flags, int32_t width, int32_t height);
  void on_output_scale(int32_t scale) { outputScale_ = scale > 0 ? scale : 1; }
  void on_output_done();
  void on_toplevel(zwlr_foreign_toplevel_handle_v1* handle);
  void on_toplevel_closed(Toplevel* t);

 private:
  // Lets the compositor's events and the program's events run until done()
  // or ms have passed; true when done() became true.
  bool wait_for(const std::function<bool()>& done, int ms);
  void read_events();
  // Sends what is queued and waits until the compositor has handled it.
  void sync();
  Toplevel* toplevel_of(qint64 taskId);
  bool activate(Toplevel* t);

  // Keyboard.
  bool ensure_keyboard();
  void upload_keymap(const std::vector<uint32_t>& keysyms);
  void send_key(uint32_t keycode, bool down);
  void send_modifiers();
  bool typing_stopped();
  void destroy_keyboard();
  // Pointer.
  bool ensure_pointer();

  wl_display* display_;
  std::unique_ptr<Desktop> panelDesktop_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_output* output_ = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboardManager_ = nullptr;
  zwlr_virtual_pointer_manager_v1* pointerManager_ = nullptr;
  zwlr_foreign_toplevel_manager_v1* toplevelManager_ = nullptr;
  std::unique_ptr<QSocketNotifier> notifier_;

  QSize screen_{1280, 1024};
  QSize pendingMode_;
  int outputScale_ = 1;

  std::list<Toplevel> toplevels_;  // stable addresses: the handles' listener data
  uint64_t nextSerial_ = 1;
  std::map<qint64, Launch> launches_;

  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  std::vector<uint32_t> keymap_;      // the keysyms of the uploaded keymap
  bool keymapUploaded_ = false;
  uint32_t typingMods_ = 0;           // modifiers of the key string being typed
  uint32_t heldMods_ = 0;             // modifiers held through press_key
  std::multiset<uint32_t> keysDown_;  // XKB keycodes down through press_key
  bool typing_ = false;
  bool releasePending_ = false;
  bool stopHeard_ = false;
  std::function<bool()> typingStop_;

  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  std::set<uint32_t> buttonsDown_;
};

}  // namespace vimble::wayland
