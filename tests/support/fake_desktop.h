#pragma once
// Records every desktop call in order, so tests can compare what a run did.
#include "platform/desktop.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace vimble::test {

class FakeDesktop : public Desktop {
 public:
  // One line per call, e.g. "keys:abc", "key:tab:down", "mouse:move:100:200",
  // "mouse:left-down:100:200",
  // "activate:42", "close:42", "launch:/bin/x", "events", "zorder:2", "release", "grabkey:Pause".
  QStringList calls;

  std::set<qint64> liveTasks;  // tasks that activate_task finds
  std::set<qint64> refusedTasks;  // live tasks whose window does not get the focus
  quint32 actionTime = 0;         // as last set
  std::vector<quint32> activationTimes;  // the action time at each activate_task
  LaunchResult nextLaunch{4242, 0, {}};
  QSize screen{1024, 768};
  bool parseOk = true;
  std::function<void()> onEvents;  // runs on each do_events (e.g. a scripted click)
  // Runs in the middle of each key text, where the typing lets events run
  // (e.g. a click on STOP or on another button while a long text is typed).
  std::function<void(const QString& text)> onTyping;
  std::function<bool()> typingStop;  // as the interpreter set it
  // When set, times[i] is the clock's reading at calls[i] (e.g. a virtual clock).
  std::function<qint64()> clock;
  std::vector<qint64> times;

  // A key text that the stop check ends is recorded as "keys:TEXT (stopped)".
  bool send_keys(const QString& text, bool wait) override;
  void set_typing_stop(std::function<bool()> stopped) override { typingStop = std::move(stopped); }
  bool activate_task(qint64 taskId) override;
  void set_action_time(quint32 serverTime) override { actionTime = serverTime; }
  bool close_task(qint64 taskId) override;
  bool task_alive(qint64 taskId) override { return liveTasks.count(taskId) > 0; }
  bool activate_title(const QString& title) override;
  LaunchResult launch_program(const QString& path, int style) override;
  void press_key(PressKey key, KeyDirection direction) override;
  void pointer_action(const PointerAction& action) override;
  void do_events() override;
  QSize screen_size() const override { return screen; }
  void set_zorder(quintptr window, int code) override;
  void release_all() override;
  bool grab_stop_key(const QString& keyName, std::function<void()> onPress, QString* why) override;
  // Records "hotkey:ID:COMBINATION" ("hotkey:ID:" gives it back); a
  // combination in heldElsewhere is refused as another program's.
  bool grab_hotkey(int id, const QString& combination, std::function<void()> onPress, QString* why) override;
  std::map<int, std::function<void()>> hotkeys;  // taken now, by id
  std::set<QString> heldElsewhere;

  // The calls without the "events" lines, which most tests do not care about.
  QStringList actions() const;
  // The actions with the clock's reading: "mouse:move:1:1@500".
  QStringList timed_actions() const;

 private:
  void record(const QString& call);
};

}  // namespace vimble::test
