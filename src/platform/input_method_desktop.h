#pragma once
// A desktop whose typing passes the target's input method by: before the
// first key of a run the input method is switched to direct input, and at the
// run's end (release_all), at the ending signals and when this object goes,
// it is put back. What must be put back is kept with the desktop's record of
// borrowed keys, so a Vimble that crashes leaves it for the next start.
#include "platform/desktop.h"
#include "platform/input_method.h"

#include <functional>

namespace vimble {

class InputMethodDesktop : public Desktop {
 public:
  // wanted() tells, before each run's first key, whether to switch at all.
  InputMethodDesktop(Desktop& inner, std::vector<std::unique_ptr<InputMethodBus>> buses,
                     std::function<bool()> wanted);
  ~InputMethodDesktop() override;

  bool send_keys(const QString& text, bool wait) override;
  void set_typing_stop(std::function<bool()> stopped) override { inner_.set_typing_stop(std::move(stopped)); }
  bool activate_task(qint64 taskId) override { return inner_.activate_task(taskId); }
  void set_action_time(quint32 serverTime) override { inner_.set_action_time(serverTime); }
  bool close_task(qint64 taskId) override { return inner_.close_task(taskId); }
  bool task_alive(qint64 taskId) override { return inner_.task_alive(taskId); }
  bool activate_title(const QString& title) override { return inner_.activate_title(title); }
  LaunchResult launch_program(const QString& path, int style) override { return inner_.launch_program(path, style); }
  void press_key(PressKey key, KeyDirection direction) override;
  void pointer_action(const PointerAction& action) override { inner_.pointer_action(action); }
  void do_events() override { inner_.do_events(); }
  QSize screen_size() const override { return inner_.screen_size(); }
  void set_zorder(quintptr window, int code) override { inner_.set_zorder(window, code); }
  void release_all() override;
  bool grab_stop_key(const QString& keyName, std::function<void()> onPress, QString* why) override {
    return inner_.grab_stop_key(keyName, std::move(onPress), why);
  }
  bool grab_hotkey(int id, const QString& combination, std::function<void()> onPress, QString* why) override {
    return inner_.grab_hotkey(id, combination, std::move(onPress), why);
  }
  void finish_start_up() override;
  void keep_input_method_notes(const std::vector<std::string>& lines) override {
    inner_.keep_input_method_notes(lines);
  }
  std::vector<std::string> take_left_input_method_notes() override { return inner_.take_left_input_method_notes(); }
  void wait_keys_handled() override { inner_.wait_keys_handled(); }
  QString keyboard_layout() override { return inner_.keyboard_layout(); }

 private:
  void before_keys();
  void restore();

  Desktop& inner_;
  InputMethodSwitch switch_;
  std::function<bool()> wanted_;
  int typing_ = 0;
  bool restorePending_ = false;
  bool startedUp_ = false;
};

}  // namespace vimble
