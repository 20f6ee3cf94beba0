#include "exec_rig.h"

namespace vimble::test {

ExecRig::ExecRig() {
  state.commandSlots.assign(size_t(state.slot_capacity()), CommandSlot{});
  Interpreter::fill_special_keys(state);
  desktop.clock = [this] { return timers.now; };
  interp = std::make_unique<Interpreter>(state, desktop, dialogs, panel, timers, files);
}

void ExecRig::with_target(qint64 task) {
  desktop.liveTasks.insert(task);
  state.targetTaskId = int32_t(task);
  state.targetActivated = 1;
}

int ExecRig::add_key(std::initializer_list<QString> codes) {
  KeyEntry e;
  e.kind = 1;
  size_t i = 0;
  for (const QString& c : codes) e.codes[i++] = c;
  state.keyTable.push_back(e);
  return int(state.keyTable.size()) - 1;
}

}  // namespace vimble::test
