// Any answer to the repeat-count box ("ReNzOkUkAiSu"): at most one slot
// changes, and its count becomes a whole number that the answer states.
#include "fuzz_exec_common.h"
#include "exec/text_compare.h"

#include <cstdlib>
#include <cstdint>

using namespace vimble;

namespace {

// True when the answer holds the digits of value as a whole run of digits
// (leading zeros aside).
bool states(const QString& answer, int value) {
  const QString folded = fold_text(answer);
  const QString want = QString::number(value < 0 ? -qint64(value) : qint64(value));
  qsizetype i = 0;
  while (i < folded.size()) {
    if (!(folded[i] >= u'0' && folded[i] <= u'9')) {
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < folded.size() && folded[j] >= u'0' && folded[j] <= u'9') ++j;
    QString run = folded.mid(i, j - i);
    while (run.size() > 1 && run.front() == u'0') run.remove(0, 1);
    if (run == want) return true;
    i = j;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzz::silence_warnings(), true);
  (void)quiet;
  if (size < 1) return 0;
  fuzz::ExecRig rig;
  const QString answer = fuzz::text_of(data + 1, size - 1);
  rig.state.lastButton = int(data[0] % 24) - 2;  // also before the first and past the last slot
  for (auto& s : rig.state.commandSlots) s.count = 99;
  const int k = rig.add_key({QStringLiteral("ReNzOkUkAiSu")});
  rig.dialogs.inputAnswers = {answer};
  rig.interp->run_key(k);

  int changed = 0;
  for (const CommandSlot& s : rig.state.commandSlots) {
    if (s.count == 99 && s.repeat == 0) continue;
    ++changed;
    if (!states(answer, s.count)) std::abort();
    if (s.repeat != (s.count > 0 ? 1 : 0)) std::abort();
  }
  if (changed > 1) std::abort();
  if (answer.trimmed().isEmpty() && (changed != 0 || rig.dialogs.shown.size() != 1)) std::abort();
  return 0;
}
