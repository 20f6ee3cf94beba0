// Any bytes as a command file: loading must neither crash nor allocate without
// bound, and what it loads must save and load again.
#include "core/command_file.h"
#include "core/key_table.h"
#include "core/sjis.h"
#include "fuzz_common.h"

#include <QFile>

#include <cstdlib>

using namespace vimble;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool keys = [] {
    const QByteArray table = "1,TAB,,{TAB}\r\n1,a)b,,x\r\n1,Enter,,{ENTER}\r\n";
    fuzz::put(QStringLiteral("key.txt"), reinterpret_cast<const uint8_t*>(table.data()),
              size_t(table.size()));
    return true;
  }();
  (void)keys;

  AppState state = fuzz::fresh_state();
  if (key_read(state)) std::abort();
  new_command_set(state);
  fuzz::SilentDialogs dialogs;

  fuzz::put(QStringLiteral("in.vmb"), data, size);
  QString name = QStringLiteral("in");
  file_read(state, name, dialogs);
  if (size_t(state.fileHeader.slotCount) != state.commandSlots.size()) std::abort();
  if (state.settings.rows > max_grid_rows(state.keyFileRows, state.settings.columns))
    std::abort();

  if (dialogs.shown == 0) {
    // Save and load again: the slots come back as texts that survive code page 932.
    QString out = QStringLiteral("out");
    if (file_write(state, out) != 0) std::abort();
    AppState again = fuzz::fresh_state();
    again.keyTable = state.keyTable;
    again.keyFileRows = state.keyFileRows;
    again.settings = state.settings;
    new_command_set(again);
    file_read(again, out, dialogs);
    if (again.commandSlots.size() != state.commandSlots.size()) std::abort();
    for (size_t k = 0; k < state.commandSlots.size(); ++k) {
      const CommandSlot& a = state.commandSlots[k];
      const CommandSlot& b = again.commandSlots[k];
      if (a.repeat != b.repeat || a.count != b.count) std::abort();
      if (from_sjis(to_sjis(a.name)) != b.name) std::abort();
      if (a.keys != b.keys) std::abort();  // relinked forms are stable
    }
    QFile::remove(state.program_path(out));
  }
  return 0;
}
