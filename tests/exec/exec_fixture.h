#pragma once
// A panel, a file choice window and an interpreter around the recording fakes.
#include "exec/file_choice.h"
#include "exec/interpreter.h"
#include "exec/panel_port.h"
#include "fake_desktop.h"
#include "fake_panel.h"
#include "fake_run_timers.h"
#include "scripted_dialogs.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vimble::test {

class ExecTest : public ::testing::Test {
 protected:
  AppState state;
  FakeDesktop desktop;
  ScriptedDialogs dialogs;
  FakePanel panel;
  FakeRunTimers timers;
  FakeFiles files;
  std::unique_ptr<Interpreter> interp;

  void SetUp() override {
    state.commandSlots.assign(size_t(state.slot_capacity()), CommandSlot{});
    Interpreter::fill_special_keys(state);
    desktop.clock = [this] { return timers.now; };
    interp = std::make_unique<Interpreter>(state, desktop, dialogs, panel, timers, files);
  }

  // A running, already activated target program.
  void with_target(qint64 task = 42) {
    desktop.liveTasks.insert(task);
    state.targetTaskId = int32_t(task);
    state.targetActivated = 1;
  }

  int add_key(std::initializer_list<QString> codes) {
    KeyEntry e;
    e.kind = 1;
    size_t i = 0;
    for (const QString& c : codes) e.codes[i++] = c;
    state.keyTable.push_back(e);
    return int(state.keyTable.size()) - 1;
  }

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
