#pragma once
// Keys taken from the whole desktop: the STOP key and the slots' hotkeys,
// grabbed on the root window through one X connection of their own whose
// events reach the Qt event loop through a socket notifier.
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include <X11/Xlib.h>

namespace vimble::x11 {

// The keysym an X key name stands for ("Pause", "F12"), or 0 (NoSymbol).
KeySym key_name_keysym(const QString& name);
// The keysym of a hotkey's key as combinations write it: an X key name, a
// single character ("1", "A", "!") or one of the short names a key capture
// gives ("PgUp", "Del", "Esc"); 0 when it names no key.
KeySym hotkey_keysym(const QString& key);

class KeyGrabs {
 public:
  KeyGrabs() = default;
  ~KeyGrabs();
  KeyGrabs(const KeyGrabs&) = delete;
  KeyGrabs& operator=(const KeyGrabs&) = delete;

  // See Desktop::grab_stop_key and Desktop::grab_hotkey.
  bool grab_stop_key(const QString& keyName, std::function<void()> onPress, QString* why);
  bool grab_hotkey(int id, const QString& combination, std::function<void()> onPress, QString* why);
  void release_all();

  // Whether a press of this keycode would be taken by one of the grabs: with
  // these modifiers held (the locks aside), or with any when mods is ~0u.
  bool covers(KeyCode code, unsigned mods = ~0u) const;
  // Our own presses of a grabbed key pass through a passive grab like the
  // user's: the grabs are given up before them and taken again once the
  // server has delivered them.
  void suspend();
  void resume();
  bool suspended() const { return suspended_; }

 private:
  static constexpr int kStopId = -1;
  struct Grab {
    int id = kStopId;
    QString name;      // as the user wrote it
    KeySym keysym = 0;
    unsigned mods = 0;  // the modifiers the combination asks for
    KeyCode code = 0;
    std::vector<unsigned> states;  // every modifier state that is taken
    bool held = false;
    std::function<void()> onPress;
  };

  bool open(QString* why);
  void close_when_idle();
  Grab* find(int id);
  void remove(int id);
  bool add(Grab grab, QString* why);
  bool modifiers_for(const QString& combination, Grab& grab, QString* why) const;
  void find_lock_states();
  void fill_states(Grab& grab) const;
  unsigned modifier_bits(KeyCode code) const;
  bool take(Grab& grab);  // false when another client holds one of the states
  void give_back(Grab& grab);
  void take_all();
  void give_back_all();
  void read_events();
  void stop_key_pressed(const XKeyEvent& e);
  void end_hold();  // gives the keyboard back after a STOP key press
  void mapping_changed();
  void hotkey_let_go(int id, int triesLeft);  // runs the hotkey once no key is held

  Display* dpy_ = nullptr;
  Window root_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::vector<Grab> grabs_;
  unsigned lockMask_ = 0;
  unsigned heldMask_ = 0;  // modifiers a text being typed may hold
  unsigned altMask_ = 0, superMask_ = 0;
  std::vector<unsigned> lockStates_, heldStates_;
  bool suspended_ = false;
  bool holding_ = false;      // the whole keyboard is ours since a STOP key press
  bool waitRelease_ = false;  // ... until the key held down comes up
  KeyCode stopCode_ = 0;
  int pressedHotkey_ = 0;  // the hotkey pressed and not yet released
  KeyCode pressedCode_ = 0;
  bool hotkeyHold_ = false;  // the keyboard is ours from a hotkey's press until all keys are up
};

}  // namespace vimble::x11
