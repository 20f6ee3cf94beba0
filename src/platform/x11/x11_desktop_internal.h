#pragma once
// Private to the X11 desktop: the class that make_x11_desktop() returns, whose
// parts live in one source file each (desktop, keymap, typing, delivery fence,
// pointer, windows), and what those parts share.
#include "platform/binding_record.h"
#include "platform/desktop.h"
#include "platform/launch.h"
#include "platform/x11/x11_desktop.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QSize>
#include <QString>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <set>
#include <unordered_map>
#include <vector>

// X headers last: they define macros (None, Bool, Status) that clash with Qt,
// so every part includes its Qt headers before this one.
#include "platform/x11/x11_key_grabs.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/record.h>

namespace vimble::x11 {

using Clock = std::chrono::steady_clock;

// How many X errors the handler has seen so far: a call that must not fail
// compares the count before and after it.
int x_error_count();

constexpr uint32_t kShiftL = 0xffe1, kShiftR = 0xffe2, kControlL = 0xffe3, kControlR = 0xffe4,
                   kCapsLock = 0xffe5, kMetaL = 0xffe7, kAltL = 0xffe9, kAltR = 0xffea,
                   kSuperL = 0xffeb, kLevel3Shift = 0xfe03, kNumLock = 0xff7f;

// Where a keysym sits on the keyboard in the current group.
struct KeyPos {
  KeyCode code = 0;
  unsigned mods = 0;  // real modifiers that select its level
};

// A spare keycode that the typing path binds to characters the keyboard lacks.
// Each spare keycode gives two slots (level 1, and level 2 with Shift), or four
// when the keymap has the usual four-level type (levels 3 and 4 with AltGr).
struct SpareSlot {
  KeyCode code = 0;
  int level = 0;
  KeySym bound = 0;  // 0: unbound (NoSymbol)
  bool usedSinceSync = false;
  Clock::time_point deliveredAt{};  // when the server had handled its last use
  int pinned = 0;                   // held down by press_key
  Window typedInto = 0;             // the top-level window that answers pings, if known
  bool readConfirmed = false;       // that window answered a ping sent after its last use
  bool awaitingRead = false;        // given back once the client has read its keys
};

// Alive and not a zombie.
bool process_alive(qint64 pid);
// Stopped by a signal or a debugger: it reads nothing until it goes on.
bool process_stopped(qint64 pid);

class X11Desktop final : public Desktop {
 public:
  X11Desktop(Display* dpy, int xkbEventBase, const X11DesktopOptions& opt);
  ~X11Desktop() override;

  bool send_keys(const QString& text, bool wait) override;
  void set_typing_stop(std::function<bool()> stopped) override { typingStop_ = std::move(stopped); }
  bool activate_task(qint64 taskId) override;
  void set_action_time(quint32 serverTime) override { actionTime_ = serverTime; }
  bool close_task(qint64 taskId) override;
  bool task_alive(qint64 taskId) override { return process_alive(taskId); }
  bool activate_title(const QString& title) override;
  LaunchResult launch_program(const QString& path, int /*style*/) override { return launch_detached(path); }
  void press_key(PressKey key, KeyDirection direction) override;
  void pointer_action(const PointerAction& action) override;
  void do_events() override {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
  }
  QSize screen_size() const override {
    return QSize(DisplayWidth(dpy_, DefaultScreen(dpy_)), DisplayHeight(dpy_, DefaultScreen(dpy_)));
  }
  void set_zorder(quintptr window, int code) override;
  void release_all() override;
  bool grab_stop_key(const QString& keyName, std::function<void()> onPress, QString* why) override {
    return keyGrabs_.grab_stop_key(keyName, std::move(onPress), why);
  }
  bool grab_hotkey(int id, const QString& combination, std::function<void()> onPress, QString* why) override {
    return keyGrabs_.grab_hotkey(id, combination, std::move(onPress), why);
  }
  void finish_start_up() override;
  void keep_input_method_notes(const std::vector<std::string>& lines) override;
  std::vector<std::string> take_left_input_method_notes() override { return std::exchange(leftInputMethod_, {}); }
  void wait_keys_handled() override;
  QString keyboard_layout() override;

 private:
  // Keyboard map and spare keycodes (x11_keymap.cpp) ----------------------
  struct Tap {
    KeySym keysym;
    unsigned syntaxMods;  // real modifiers asked for by + ^ %
  };
  void load_keyboard();
  void check_keyboard_changes();
  unsigned level_mods(XkbKeyTypePtr type, int level) const;
  KeyCode keycode_for(KeySym ks) const;
  unsigned syntax_to_real(uint8_t mods) const;
  int bind_for(const std::vector<Tap>& taps, size_t from, bool firstLevelOnly = false);
  SpareSlot* slot_for(KeySym ks);
  void write_bindings(const std::vector<SpareSlot*>& changed);
  void restore_spares();
  bool reader_may_still_read(Clock::time_point since);
  bool watched_has_focus();
  std::vector<uint32_t> written_syms(const std::array<KeySym, 4>& bound) const;

  // The record of our changes on the root window (x11_binding_record.cpp) --
  // Without claim, only gives back what ended Vimbles left.
  void give_back_and_claim(bool claim = true);
  // What it gave back, as a line for standard error; empty when nothing.
  std::string give_back(const BindingRecord& record);
  void update_record();

  // Typing (x11_typing.cpp) -----------------------------------------------
  void type_taps(const std::vector<Tap>& taps);
  bool typing_stopped();
  void pace_typing();
  bool wait_readable(int fd, int ms);
  // Inside a key text with a stop check: waits let the program's events run.
  bool lets_events_run() const { return typing_ && typingStop_ && QCoreApplication::instance(); }
  void set_mods(unsigned mods);
  void tap_key(KeyCode kc);
  void resume_key_grabs();

  // Delivery fence (x11_delivery_fence.cpp) -------------------------------
  void sync_spares();
  void input_barrier();
  bool key_is_down(KeyCode kc);
  void start_watching();
  void watch_focus_client();
  bool fence_and_wait();
  bool late_fence_answer();
  bool wait_late_answer();
  bool ping_and_wait();
  void clear_fence();
  static void on_recorded(XPointer self, XRecordInterceptData* data);

  // Expose barrier (x11_expose_barrier.cpp) -------------------------------
  void find_expose_windows();
  bool ask_expose();
  bool expose_answered();
  bool wait_expose(int ms);
  bool keys_handled();
  bool knows_exposer() const { return exposer_ && exposer_ == watchedClient_; }
  void on_expose_answer(const XRecordInterceptData* data);

  // Keys through an XIM server (x11_xim_watch.cpp) ------------------------
  void start_xim_watch();
  void reset_xim_watch();
  void on_xim_request(const XRecordInterceptData* data);
  bool wait_im_returned();

  // Frame synchronisation as the same proof (x11_sync_request.cpp) ---------
  void start_sync();
  void find_sync_counter();
  void ask_sync();
  bool sync_answered();

  // Pointer (x11_pointer.cpp) ---------------------------------------------
  void wait_button_state(unsigned button, bool down);

  // Windows and processes (x11_windows.cpp) -------------------------------
  Atom atom(const char* name) { return XInternAtom(dpy_, name, False); }
  std::vector<Window> client_windows();
  Window toplevel_of(Window w);
  bool lists_protocol(Window w, const char* name);
  Window ping_window(Window focus);
  qint64 window_pid(Window w);
  bool wm_running();
  Window task_window(qint64 taskId);
  bool focus_within(Window w);
  Window active_window();

  // Activation and closing through the window manager (x11_activation.cpp) --
  bool activate_window(Window w);
  bool wait_for_focus(Window w, int ms, bool managerSays);
  bool close_window(Window w);
  bool wm_supports(const char* name);
  Time request_time();
  Time server_time();
  bool window_exists(Window w);
  Window input_focus();
  std::vector<unsigned long> cardinal_property(Window w, Atom prop, Atom type);
  template <typename Use>
  void read_property(Window w, Atom prop, Atom type, int wantedFormat, long maxItems, Use use);
  XID client_base(XID resource);
  template <typename Each>
  void query_client_ids(XID resource, unsigned mask, Each each);

  Display* dpy_;
  Window root_;
  int xkbEventBase_;
  X11DesktopOptions opt_;
  QTimer restoreTimer_;
  bool startedUp_ = false;  // finish_start_up has run

  int group_ = 0;
  std::unordered_map<KeySym, KeyPos> keys_;
  std::array<KeyCode, 8> modKey_{};  // keycode that sets each real modifier
  unsigned numLockMask_ = 0;
  std::vector<unsigned char> modmap_;  // real modifiers of each keycode
  std::vector<SpareSlot> spares_;
  int slotLevels_ = 2;
  int slotType_ = XkbTwoLevelIndex;
  std::array<unsigned, 4> slotLevelMods_{0, ShiftMask, 0, 0};

  // Seeing the focused client fetch the keyboard mapping after a change tells
  // that it has read every key sent before that change (RECORD extension).
  Display* recDpy_ = nullptr;
  XRecordContext recCtx_ = 0;
  std::unique_ptr<QSocketNotifier> recNotifier_;  // reads what is recorded while nothing waits
  XID watchedClient_ = 0;
  Window watchedWindow_ = 0;  // the focus window of that client when typing began
  XID answeringClient_ = 0;   // the last client seen answering a fence
  XID ownClient_ = 0;
  unsigned long fetches_ = 0;
  KeyCode fenceCode_ = 0;
  bool fenceFlip_ = false;
  bool fenceSeen_ = false;
  bool fenceDirty_ = false;  // the fence keycode holds symbols
  int clientLagMs_ = 0;  // how long the focused client took to answer the last fence
  unsigned long fenceAskedAt_ = 0;  // the fetch count when the last fence was set
  std::optional<Clock::time_point> unreadSince_;  // a restore waits for the client since then

  // A program that takes its keys through XIM hands each one to its server
  // and translates it when the server hands it back (x11_xim_watch.cpp).
  XID resourceMask_ = 0;             // the client part of a resource id is the rest
  Atom ximProtocol_ = 0;
  std::set<XID> ximClients_;         // programs seen passing keys on to a server
  unsigned long ximOut_ = 0;         // fence presses the watched program passed on
  unsigned long ximBack_ = 0;        // fence presses handed back to it
  std::map<XID, unsigned long> ximNotices_;  // handed back in properties, not yet announced

  // An Expose answered by drawing the exposed rectangle proves that the
  // client has handled every key before it (x11_expose_barrier.cpp).
  std::vector<Window> exposeWindows_;  // the watched window and its children
  Window exposeWindowsOf_ = 0;
  unsigned exposeStamp_ = 0;
  int exposeY_ = 0, exposeHeight_ = 0;  // the rectangle the last Expose asked for
  bool exposeAsked_ = false;
  bool exposeAnswered_ = false;
  int keysSinceExpose_ = 0;
  XID exposer_ = 0;        // a client seen answering one
  XID exposeSilent_ = 0;   // one that did not answer in time
  bool syncAvailable_ = false;  // the server has the SYNC extension
  Window syncWindow_ = 0;       // the watched top-level window, when it syncs
  XID syncCounter_ = 0;
  int64_t syncValue_ = 0;       // the value last asked for
  bool syncAsked_ = false;

  // A toolkit client answers _NET_WM_PING once its event loop gets there:
  // every key delivered before the ping has then been read and translated.
  // The answer goes to the root window, seen on a connection of its own.
  Display* pongDpy_ = nullptr;
  Window pingWindow_ = 0;    // focused top-level window that lists the protocol
  Window silentWindow_ = 0;        // one that did not answer in time...
  unsigned long silentStamp_ = 0;  // ...to this ping
  unsigned long pingStamp_ = 0;

  // What each bound spare keycode holds on the server, as last written.
  std::map<KeyCode, std::vector<uint32_t>> written_;
  Atom recordAtom_ = 0;      // our record's property and selection
  Window recordOwner_ = 0;   // owns the selection while our connection lives
  std::string recordText_;   // as last written; empty: no property
  std::vector<std::string> inputMethodNotes_;  // what the input method must get back
  std::vector<std::string> leftInputMethod_;   // the same, left by ended Vimbles
  std::string host_;
  bool typing_ = false;      // inside send_keys: modifiers may be down
  bool ending_ = false;      // being destroyed: restores wait for nobody
  bool capsTurnedOff_ = false;  // the user's Caps Lock is off for our typing
  std::function<bool()> typingStop_;
  bool stopHeard_ = false;          // the current key text ends here
  bool releasePending_ = false;     // release_all came while a text was typed
  Clock::time_point lastPump_{};    // when the typing last let events run
  qint64 watchedPid_ = 0;           // process of the watched client, 0 unknown

  unsigned heldMods_ = 0;            // modifiers the typing path holds now
  std::multiset<KeyCode> pressedKeys_;    // keys held by press_key
  std::set<unsigned> buttonsDown_;   // buttons held by pointer_action

  KeyGrabs keyGrabs_;

  quint32 actionTime_ = 0;  // server time of the click being answered; 0 none
  Window clockWindow_ = 0;  // its property changes tell the server's time
};

}  // namespace vimble::x11
