#include "platform/input_method.h"

#include <QtDebug>

namespace vimble {

// "im <bus> <0|1> <engine>": the engine name runs to the end of the line.
std::string format_input_method_note(const QString& bus, const InputMethodState& saved) {
  return (bus + QStringLiteral(" %1 ").arg(saved.active ? 1 : 0) + saved.engine).toStdString();
}

std::optional<InputMethodNote> parse_input_method_note(const std::string& line) {
  const QString text = QString::fromStdString(line);
  const qsizetype first = text.indexOf(u' ');
  if (first <= 0 || first + 2 >= text.size() + 1) return std::nullopt;
  const qsizetype second = text.indexOf(u' ', first + 1);
  if (second != first + 2) return std::nullopt;
  const QChar flag = text[first + 1];
  if (flag != u'0' && flag != u'1') return std::nullopt;
  InputMethodNote note;
  note.bus = text.left(first);
  note.saved.active = flag == u'1';
  note.saved.engine = text.mid(second + 1);
  if (note.saved.engine.contains(u'\n')) return std::nullopt;
  return note;
}

InputMethodSwitch::InputMethodSwitch(std::vector<std::unique_ptr<InputMethodBus>> buses,
                                     std::function<void(const std::vector<std::string>&)> keepNotes,
                                     std::function<void()> settle)
    : buses_(std::move(buses)), keepNotes_(std::move(keepNotes)), settle_(std::move(settle)) {}

void InputMethodSwitch::keep() {
  if (!keepNotes_) return;
  std::vector<std::string> lines;
  for (const Saved& s : saved_) lines.push_back(format_input_method_note(s.bus->name(), s.state));
  keepNotes_(lines);
}

void InputMethodSwitch::pass_through() {
  if (switched_) return;
  switched_ = true;
  std::vector<InputMethodBus*> running;
  for (const auto& bus : buses_)
    if (bus->read()) running.push_back(bus.get());
  if (running.empty()) return;
  if (settle_) settle_();
  for (InputMethodBus* bus : running) {
    const std::optional<InputMethodState> now = bus->read();
    if (!now || !bus->converts(*now)) continue;
    // Recorded before the switch, so a kill in between still restores it.
    saved_.push_back({bus, *now});
    keep();
    if (!bus->pass_through(*now)) {
      qWarning().noquote() << QStringLiteral("%1 did not switch to direct input; keys may arrive converted")
                                  .arg(bus->name());
      saved_.pop_back();
      keep();
    }
  }
}

void InputMethodSwitch::restore() {
  if (!switched_) return;
  switched_ = false;
  if (saved_.empty()) return;
  for (const Saved& s : saved_)
    if (!s.bus->restore(s.state))
      qWarning().noquote() << QStringLiteral("%1: could not put the input method back").arg(s.bus->name());
  saved_.clear();
  keep();
}

void InputMethodSwitch::restore_left(const std::vector<std::string>& notes) {
  for (const std::string& line : notes) {
    const std::optional<InputMethodNote> note = parse_input_method_note(line);
    if (!note) continue;
    for (const auto& bus : buses_) {
      if (bus->name() != note->bus) continue;
      const std::optional<InputMethodState> now = bus->read();
      // Converting again: the user has switched it since; theirs wins.
      if (!now || bus->converts(*now)) continue;
      if (bus->restore(note->saved))
        qInfo().noquote() << QStringLiteral("vimble: put %1 back to %2, as a Vimble that ended without cleaning up left it")
                                 .arg(bus->name(), note->saved.engine);
    }
  }
}

}  // namespace vimble
