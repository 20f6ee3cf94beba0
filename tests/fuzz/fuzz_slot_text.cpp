// Any slot text, run as a panel button would run it. Command texts
// ("ｺﾏﾝﾄﾞ:1,3") click only slot buttons that exist, never the program button
// or STOP; a timed wait ("{TIMER n}") lasts at most 15300 s and types nothing;
// whatever is typed is a slot's own text.
#include "fuzz_exec_common.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

using namespace vimble;

namespace {

// Checks each button a run clicks (a click reads the button's tag first).
class RecordingPanel : public test::FakePanel {
 public:
  mutable int clicks = 0;
  QString button_tag(int n) const override {
    if (n < 0 || n >= count || n == program || n == stopIndex) std::abort();
    ++clicks;
    return FakePanel::button_tag(n);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzz::silence_warnings(), true);
  (void)quiet;
  const QString text = fuzz::text_of(data, size);

  // A timed wait alone: bounded, and nothing reaches the target.
  {
    fuzz::ExecRig rig;
    rig.with_target();
    const bool timer = text.size() >= 6 && text.mid(1, 5).compare(QLatin1String("TIMER"), Qt::CaseInsensitive) == 0;
    rig.interp->perform_key_text(timer ? text : QStringLiteral("{TIMER ") + text);
    if (rig.timers.now < 0 || rig.timers.now > 15300 * 1000) std::abort();
    // A plain count of seconds waits exactly that long, up to the bound.
    static const QRegularExpression plain(QStringLiteral("^\\{TIMER *([0-9]{1,9})\\}$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = plain.match(timer ? text : QStringLiteral("{TIMER ") + text);
    if (m.hasMatch() && rig.timers.now != std::min<qint64>(m.captured(1).toLongLong(), 15300) * 1000) std::abort();
    for (const QString& a : rig.desktop.actions())
      if (!a.startsWith(QLatin1String("mouse")) && !a.startsWith(QLatin1String("activate"))) std::abort();
  }

  // The text as slot 1's text; every slot button types its own slot's text.
  fuzz::ExecRig rig;
  RecordingPanel panel;
  rig.interp = std::make_unique<Interpreter>(rig.state, rig.desktop, rig.dialogs, panel, rig.timers, rig.files);
  rig.with_target();
  for (int n = 0; n < panel.count; ++n) {
    if (n == panel.program || n == panel.stopIndex) continue;
    const int slot = n < panel.program ? n : n - 1;
    const int k = rig.add_key({QStringLiteral("tExT"), QString::number(slot)});
    panel.tags[n] = QString::number(k);
    if (slot != 0) rig.state.commandSlots[size_t(slot)].text = QStringLiteral("<%1>").arg(slot);
  }
  rig.state.commandSlots[0].text = text;
  rig.interp->click(0);
  if (panel.clicks < 1) std::abort();
  // Each timed wait ends within its bound; nesting is capped, so the whole run is too.
  if (rig.timers.now > qint64(Interpreter::kMaxDepth + 1) * 15300 * 1000 * qint64(text.size() + 1)) std::abort();
  if (rig.timers.stuck) std::abort();
  for (const QString& a : rig.desktop.actions()) {
    if (!a.startsWith(QLatin1String("keys:"))) continue;
    const QString typed = a.mid(5);
    bool known = text.contains(typed);
    for (int s = 1; s < 20 && !known; ++s) known = typed == QStringLiteral("<%1>").arg(s);
    if (!known) std::abort();
  }
  return 0;
}
