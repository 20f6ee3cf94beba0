// Any bytes as key.txt, under a few grid shapes: reading reports an error or
// builds a table within 32767 rows; lookups and relinking work on the result.
#include "core/command_file.h"
#include "core/key_table.h"
#include "fuzz_common.h"

#include <cstdlib>

using namespace vimble;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::put(QStringLiteral("key.txt"), data, size);
  // The last shape is beyond the table and gets clamped; it builds a full table,
  // so it comes up less often to keep the runs fast.
  static const int shapes[][2] = {{11, 2}, {1, 1}, {0, -3}, {11, 2}, {3, 5}, {11, 3}, {2, 1},
                                  {40000, 3}};
  const auto& shape = shapes[size % 8];
  AppState state = fuzz::fresh_state();
  state.settings.rows = shape[0];
  state.settings.columns = shape[1];
  const auto err = key_read(state);
  if (err) {
    if (!state.keyTable.empty() || err->message().isEmpty()) std::abort();
    return 0;
  }
  if (state.keyTable.size() > 32767 || state.settings.rows < 1 || state.settings.columns < 1)
    std::abort();
  size_t generated = size_t(2 * state.settings.rows - 1) * size_t(state.settings.columns);
  // A one-column panel gets its STOP entry after the grid, while the table has room.
  if (state.settings.columns == 1 && size_t(state.keyFileRows) + generated < 32767) ++generated;
  if (state.keyTable.size() != size_t(state.keyFileRows) + generated) std::abort();

  for (int i : key_list(state))
    if (state.keyTable[size_t(i)].kind <= 0) std::abort();
  new_command_set(state);
  if (!state.commandSlots.empty()) {
    // A sequence naming every file row, relinked against the table.
    QString keys;
    for (int i = 0; i < state.keyFileRows && i < 64; ++i)
      keys += QStringLiteral("(0)") + state.keyTable[size_t(i)].name + QLatin1Char(',');
    state.commandSlots[0].keys = keys;
    key_relink(state);
  }
  return 0;
}
