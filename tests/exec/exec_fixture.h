#pragma once
// A panel, a file choice window and an interpreter around the recording fakes.
#include "exec/file_choice.h"
#include "exec/panel_port.h"
#include "exec_rig.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vimble::test {

// The rig's members (state, desktop, dialogs, panel, timers, files, interp)
// with a fresh interpreter for every test.
class ExecTest : public ::testing::Test, protected ExecRig {
 protected:
  // Panel button n runs a new key entry with these codes.
  int bind_button(int n, std::initializer_list<QString> codes) {
    const int k = add_key(codes);
    panel.tags[n] = QString::number(k);
    return k;
  }

  // Slot s runs the key entries ks in order.
  void set_slot(int s, std::initializer_list<int> ks, uint8_t repeat = 0, int16_t count = 0) {
    QStringList refs;
    for (int k : ks) refs << QStringLiteral("(%1)k%1").arg(k);
    state.commandSlots[size_t(s)].keys = refs.join(QLatin1Char(','));
    state.commandSlots[size_t(s)].repeat = repeat;
    state.commandSlots[size_t(s)].count = count;
  }

  // The desktop actions without activations and releases: what reached the target.
  QStringList sent() const {
    QStringList out;
    for (const QString& a : desktop.actions())
      if (!a.startsWith(QLatin1String("activate")) && a != QLatin1String("release")) out << a;
    return out;
  }
};

}  // namespace vimble::test
