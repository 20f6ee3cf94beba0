#include "panel/slot_commands.h"

#include "core/hotkeys.h"
#include "core/numbers.h"
#include "panel/grid.h"

namespace vimble {

int button_slot(const AppState& state, const PanelPort& panel, int n) {
  if (n < 0 || n >= panel.button_count() || n == panel.program_button() || n == panel.stop_button()) return -1;
  const QString tag = panel.button_tag(n);
  if (tag.isEmpty()) return -1;
  const int32_t row = read_int32(tag);
  if (row < 0 || row >= state.key_count()) return -1;
  const KeyEntry& entry = state.keyTable[size_t(row)];
  if (entry.kind != 0 || !row_has_code(entry, QStringLiteral("pRoFiLe"))) return -1;
  const int32_t slot = read_int32(entry.codes[1]);
  return slot >= 0 && slot < int32_t(state.commandSlots.size()) ? slot : -1;
}

int slot_button(const AppState& state, const PanelPort& panel, int slot) {
  if (slot < 0) return -1;
  for (int n = 0; n < panel.button_count(); ++n)
    if (button_slot(state, panel, n) == slot) return n;
  return -1;
}

int find_slot_button(const AppState& state, const PanelPort& panel, const QString& arg, QString* why) {
  bool number = false;
  const int slot = arg.toInt(&number) - 1;
  if (number) {
    const int n = slot_button(state, panel, slot);
    if (n < 0 && why) *why = QStringLiteral("no slot %1 on the panel").arg(arg);
    return n;
  }
  for (int n = 0; n < panel.button_count(); ++n) {
    const int s = button_slot(state, panel, n);
    if (s >= 0 && !arg.isEmpty() && state.commandSlots[size_t(s)].name == arg) return n;
  }
  if (why) *why = QStringLiteral("no slot named \"%1\" on the panel").arg(arg);
  return -1;
}

QString slot_list(const AppState& state, const PanelPort& panel) {
  QString out;
  for (int slot = 0; slot < int(state.commandSlots.size()); ++slot) {
    if (slot_button(state, panel, slot) < 0) continue;
    out += QStringLiteral("%1\t%2\t%3\n")
               .arg(slot + 1)
               .arg(state.commandSlots[size_t(slot)].name, slot_hotkey(state, slot));
  }
  return out;
}

RemoteAnswer answer_request(const QString& request, const AppState& state, const PanelPort& panel,
                            const RemoteActions& actions) {
  if (request == QLatin1String("list")) return {0, slot_list(state, panel)};
  if (request == QLatin1String("stop")) {
    if (actions.stop) actions.stop();
    return {0, {}};
  }
  if (request.startsWith(QLatin1String("press "))) {
    QString why;
    const int n = find_slot_button(state, panel, request.mid(6), &why);
    if (n < 0) return {2, why};
    if (actions.press && !actions.press(n, &why)) return {2, why};
    return {0, {}};
  }
  return {2, QStringLiteral("this Vimble does not understand \"%1\"").arg(request.section(QLatin1Char(' '), 0, 0))};
}

}  // namespace vimble
