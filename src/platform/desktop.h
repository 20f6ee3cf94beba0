#pragma once
// The desktop services that drive another program. One X11 implementation
// (platform/x11) and a recording fake for tests; no other folder includes X11.
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vimble {

struct LaunchResult {
  qint64 taskId = 0;    // process id of the started program
  int errorNumber = 0;  // 0 on success; 52, 53, 70, 76 or 5 otherwise
  QString errorText;
  bool ok() const { return errorNumber == 0; }
};

// The keys of the raw key sequences a run sends ({TAB}, {ENTER}, {WINDOWS},
// {BS}), held down or let go of one at a time by press_key.
enum class PressKey : uint8_t { Tab, Enter, Escape, Shift, Ctrl };
enum class KeyDirection : uint8_t { Down, Up };

// One pointer action at an absolute point of the screen, 0..65535 on each
// axis from the left (top) edge to the right (bottom) edge.
enum class PointerKind : uint8_t { Move, Press, Release };
enum class PointerButton : uint8_t { Left, Right, Middle };
struct PointerAction {
  PointerKind kind = PointerKind::Move;
  PointerButton button = PointerButton::Left;  // for Press and Release
  int x = 0;
  int y = 0;
  bool operator==(const PointerAction&) const = default;
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Types a key string into the window with the keyboard focus. A text the
  // syntax cannot read sends nothing, is logged, and returns false.
  // With wait true, returns once the X server has processed the events.
  virtual bool send_keys(const QString& text, bool wait) = 0;

  // While a key text is typed, the program's own events run between
  // characters and during the typing's waits, so that STOP is heard inside a
  // long text; after them `stopped` tells whether typing ends at that
  // character. Nothing further is typed then, and what is held is let go.
  // Null: every text is typed to its end.
  virtual void set_typing_stop(std::function<bool()> stopped) = 0;

  // Brings the main window of the task (process id) to the front with the
  // keyboard focus. False when the task is gone, never shows a window, or its
  // window does not get the keyboard focus (keys would go elsewhere).
  virtual bool activate_task(qint64 taskId) = 0;

  // The user's action that the next activations and closes answer: the X
  // server time of the click that started them, 0 when there was none (the
  // desktop then takes the server's current time). Window managers that
  // prevent focus stealing refuse requests without a real time.
  virtual void set_action_time(quint32 serverTime) = 0;

  // Asks the task's main window to close, as Alt+F4 does: through the window
  // manager, else through the window's own delete protocol; the program may
  // still ask the user first. False when the task is gone or has no window.
  virtual bool close_task(qint64 taskId) = 0;

  // Whether the task (process id) is still running. Checked before each key
  // text of a run, so that keys never go blind into another program.
  virtual bool task_alive(qint64 taskId) = 0;

  // Brings the top-level window with this exact title to the front.
  virtual bool activate_title(const QString& title) = 0;

  // Starts a program without a shell; style 1 = normal window with the focus.
  virtual LaunchResult launch_program(const QString& path, int style) = 0;

  // One key transition, sent to the window with the keyboard focus. A key
  // pressed here stays down until it is let go of here or by release_all.
  virtual void press_key(PressKey key, KeyDirection direction) = 0;

  // Moves the pointer to the point, or presses or releases a button there
  // (the pointer goes to the point first).
  virtual void pointer_action(const PointerAction& action) = 0;

  // Processes the pending window events once.
  virtual void do_events() = 0;

  // Size of the primary screen in pixels.
  virtual QSize screen_size() const = 0;

  // Stacking of one of our own windows (native handle): 1 bottom, 2 topmost,
  // 3 not topmost, other: top of its band. Position and size stay.
  virtual void set_zorder(quintptr window, int code) = 0;

  // After a run or a stop: no synthesised key or button stays down and any
  // remapped spare keycodes are restored.
  virtual void release_all() = 0;

  // Takes one key (an X keysym name such as "Pause") from the whole desktop:
  // its presses without Shift, Ctrl or Alt (the locks do not matter) call
  // onPress from the event loop and reach no program. The keys this desktop
  // types itself still reach their window. An empty name, or a new call, gives
  // the key back first. False, with why set ("Pause is grabbed by another
  // program"), when the name is no key, the keyboard lacks it, or another
  // program has taken it.
  virtual bool grab_stop_key(const QString& keyName, std::function<void()> onPress, QString* why) = 0;

  // Takes a key combination ("Ctrl+Alt+1", "Super+F5") from the whole desktop
  // as the STOP key is taken, whatever the locks: once the key of a press is
  // released, onPress is called from the event loop; neither reaches any
  // program. id names the grab: a new call with the same id replaces it, an
  // empty combination gives it back. False, with why set ("Ctrl+Alt+1 is
  // grabbed by another program"), when it cannot be taken.
  virtual bool grab_hotkey(int id, const QString& combination, std::function<void()> onPress, QString* why) = 0;

  // The start-up work that showing the panel does not need (on X11: giving
  // back what an ended Vimble left bound, the keyboard map, the watches that
  // typing uses), called once the panel is shown. Typing, keys and buttons do
  // it first when it has not been done yet.
  virtual void finish_start_up() {}

  // What must be given back to the target's input method should this Vimble
  // end without doing it (one line each; none: nothing), kept with the record
  // of borrowed keys. The lines such records of ended Vimbles held are read
  // at start-up, once.
  virtual void keep_input_method_notes(const std::vector<std::string>& /*lines*/) {}
  virtual std::vector<std::string> take_left_input_method_notes() { return {}; }

  // The first keyboard layout in use ("us", "jp"); empty when unknown.
  virtual QString keyboard_layout() { return {}; }

  // Returns once the focused program has handled the keys sent so far, or
  // after a short while when it cannot tell.
  virtual void wait_keys_handled() {}
};

}  // namespace vimble
