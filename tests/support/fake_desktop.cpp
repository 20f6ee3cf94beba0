#include "fake_desktop.h"

namespace vimble::test {

bool FakeDesktop::send_keys(const QString& text, bool wait) {
  if (onTyping) onTyping(text);
  const bool stopped = typingStop && typingStop();
  record(QStringLiteral("keys:%1%2%3")
             .arg(text, wait ? QString() : QStringLiteral(" (nowait)"), stopped ? QStringLiteral(" (stopped)") : QString()));
  return parseOk;
}

bool FakeDesktop::activate_task(qint64 taskId) {
  record(QStringLiteral("activate:%1").arg(taskId));
  activationTimes.push_back(actionTime);
  return liveTasks.count(taskId) > 0 && refusedTasks.count(taskId) == 0;
}

bool FakeDesktop::close_task(qint64 taskId) {
  record(QStringLiteral("close:%1").arg(taskId));
  return liveTasks.count(taskId) > 0;
}

bool FakeDesktop::activate_title(const QString& title) {
  record(QStringLiteral("activate-title:%1").arg(title));
  return true;
}

LaunchResult FakeDesktop::launch_program(const QString& path, int style) {
  record(QStringLiteral("launch:%1:%2").arg(path).arg(style));
  if (nextLaunch.ok()) liveTasks.insert(nextLaunch.taskId);
  return nextLaunch;
}

void FakeDesktop::press_key(PressKey key, KeyDirection direction) {
  static const char* const names[] = {"tab", "enter", "escape", "shift", "ctrl"};
  record(QStringLiteral("key:%1:%2").arg(names[int(key)], direction == KeyDirection::Down ? "down" : "up"));
}

void FakeDesktop::pointer_action(const PointerAction& action) {
  static const char* const buttons[] = {"left", "right", "middle"};
  const QString what = action.kind == PointerKind::Move
                           ? QStringLiteral("move")
                           : QStringLiteral("%1-%2").arg(buttons[int(action.button)],
                                                         action.kind == PointerKind::Press ? "down" : "up");
  record(QStringLiteral("mouse:%1:%2:%3").arg(what).arg(action.x).arg(action.y));
}

void FakeDesktop::do_events() {
  record(QStringLiteral("events"));
  if (onEvents) onEvents();
}

void FakeDesktop::set_zorder(quintptr /*window*/, int code) { record(QStringLiteral("zorder:%1").arg(code)); }

void FakeDesktop::release_all() { record(QStringLiteral("release")); }

bool FakeDesktop::grab_stop_key(const QString& keyName, std::function<void()> /*onPress*/, QString* /*why*/) {
  record(QStringLiteral("grabkey:%1").arg(keyName));
  return true;
}

bool FakeDesktop::grab_hotkey(int id, const QString& combination, std::function<void()> onPress, QString* why) {
  record(QStringLiteral("hotkey:%1:%2").arg(id).arg(combination));
  hotkeys.erase(id);
  if (combination.isEmpty()) return true;
  if (heldElsewhere.count(combination)) {
    if (why) *why = combination + QStringLiteral(" is grabbed by another program");
    return false;
  }
  hotkeys[id] = std::move(onPress);
  return true;
}

void FakeDesktop::record(const QString& call) {
  calls << call;
  if (clock) times.push_back(clock());
}

QStringList FakeDesktop::timed_actions() const {
  QStringList out;
  for (qsizetype i = 0; i < calls.size(); ++i)
    if (calls[i] != QLatin1String("events"))
      out << calls[i] + QLatin1Char('@') + (size_t(i) < times.size() ? QString::number(times[size_t(i)]) : QStringLiteral("?"));
  return out;
}

QStringList FakeDesktop::actions() const {
  QStringList out;
  for (const QString& c : calls)
    if (c != QLatin1String("events")) out << c;
  return out;
}

}  // namespace vimble::test
