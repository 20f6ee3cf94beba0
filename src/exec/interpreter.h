#pragma once
// Runs what a panel button stands for: the codes of its key-table entry, the key
// sequences of command slots, key texts, timed waits, mouse texts, file choice,
// the target program and the run-time input boxes.
#include "core/app_state.h"
#include "core/dialogs.h"
#include "exec/file_choice.h"
#include "exec/panel_port.h"
#include "exec/run_timers.h"
#include "platform/desktop.h"

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace vimble {

class Interpreter {
 public:
  // Nested slot runs (and nested command-text clicks) beyond this stop the run.
  static constexpr int kMaxDepth = 64;

  Interpreter(AppState& state, Desktop& desktop, Dialogs& dialogs, PanelPort& panel, RunTimers& timers,
              FileChoicePort& files);
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // A complete click of panel button i. clickTime: the X server time of the
  // user's click, which the target's activation answers; 0 for a click
  // without one (a command text), which goes on with the time of the run.
  void click(int i, quint32 clickTime = 0);
  // Runs the codes of keyTable[k]; 1 / -1 steer a repeating slot, else 0.
  int16_t run_key(int k);
  // Sends a key text, runs a timed wait or a mouse text. 1 when the target
  // program cannot be brought to the front (nothing sent), else 0.
  int16_t perform_key_text(const QString& key, int16_t wait = 0);
  // Sends a key text to the focused window, the special keys as raw key events.
  void send_with_raw_specials(const QString& keys);
  // Asks the target program to close, as Alt+F4 does, and forgets it.
  void close_target();
  // Starts the target program of the command set; false when that failed.
  bool launch_target();
  // Moves the pointer to (x, y) (0..65535 each) and clicks the button of code.
  void mouse_action(const QString& code, int32_t x, int32_t y);
  // The actions of a mouse text ("Mouse:L:100:200:RR:5:5"), in order.
  void mouse_text(const QString& text);

  // Ends the runs in progress as STOP does (the panel calls it when it closes,
  // so a long timed wait does not keep the program alive).
  void stop_runs();

  // A left press on panel button n while it is disabled. A press on the
  // running slot's own button that comes after the run's last input is kept:
  // the user clicked a run that was, for them, already over.
  void disabled_button_pressed(int n);
  // Once the outermost run has ended: the button of such a kept press, or -1.
  int take_late_click();

  // The key texts that the panel fills into AppState::specialKeys on load.
  static void fill_special_keys(AppState& state);

 private:
  enum class Word;
  static Word code_word(const QString& code);
  static bool takes_argument(Word w);

  bool run_slot(int slot, int16_t& result);  // false: the run_key ends at once
  bool run_text(int slot);                   // false: the run_key ends at once
  int16_t send_to_target(const QString& key);
  void type_key_text(const QString& keys);
  void timed_wait(int32_t seconds);
  void timer_wait(int ms);
  void wait_timer_tick();
  void stop();
  void abort_nesting(const QString& what);
  bool valid_slot(int s) const;
  void set_enabled(int n, bool on);
  void click_number(int32_t v);

  void ask_slot_text(int slot);
  void ask_file_name_prefix();
  void ask_file_number();
  bool send_file_name();
  void ask_repeat_count();

  AppState& state_;
  Desktop& desktop_;
  Dialogs& dialogs_;
  PanelPort& panel_;
  RunTimers& timers_;
  FileChoicePort& files_;
  QMetaObject::Connection tick_;
  int slotDepth_ = 0;
  int textClickDepth_ = 0;
  int clickDepth_ = 0;
  uint64_t inputMark_ = 0;  // counts the inputs sent to the target
  int lateClick_ = -1;
  uint64_t lateClickMark_ = 0;
  bool aborting_ = false;
  int keyTextDepth_ = 0;  // inside send_with_raw_specials
  struct HeldClick {
    int button;
    quint32 time;
  };
  std::vector<HeldClick> heldClicks_;  // panel clicks that came while a key text was typed
  std::vector<HeldClick> afterRunClicks_;  // such clicks after a STOP: run once the run is over
};

}  // namespace vimble
