#pragma once
// The STOP key: one key grabbed on the root window, on an X connection of its
// own whose events reach the Qt event loop through a socket notifier.
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include <X11/Xlib.h>

namespace vimble::x11 {

// The keysym an X key name stands for ("Pause", "F12"), or 0 (NoSymbol).
KeySym key_name_keysym(const QString& name);

class StopKeyGrab {
 public:
  StopKeyGrab() = default;
  ~StopKeyGrab();
  StopKeyGrab(const StopKeyGrab&) = delete;
  StopKeyGrab& operator=(const StopKeyGrab&) = delete;

  // See Desktop::grab_stop_key.
  bool grab(const QString& keyName, std::function<void()> onPress, QString* why);
  void release();

  // The keycode that is grabbed now, or 0.
  KeyCode keycode() const { return held_ ? code_ : 0; }
  // Our own presses of the key pass through a passive grab like the user's:
  // the grab is given up before them and taken again once the server has
  // delivered them.
  void suspend();
  void resume();
  bool suspended() const { return suspended_; }

 private:
  bool take();  // false when another client holds one of the grabs
  void give_back();
  void find_lock_states();
  unsigned modifier_bits() const;  // the modifiers the key sets
  void read_events();
  void end_hold();  // gives the keyboard back after a press
  void mapping_changed();

  Display* dpy_ = nullptr;
  Window root_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> onPress_;
  QString name_;
  KeySym keysym_ = 0;
  KeyCode code_ = 0;
  std::vector<unsigned> states_;  // every combination of the lock and held modifiers
  unsigned lockMask_ = 0;
  unsigned heldMask_ = 0;  // modifiers a text being typed may hold
  bool held_ = false;
  bool suspended_ = false;
  bool holding_ = false;  // the whole keyboard is ours since a press
  bool waitRelease_ = false;  // ... until the key held down comes up
};

}  // namespace vimble::x11
