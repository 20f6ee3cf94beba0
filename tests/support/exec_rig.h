#pragma once
// An interpreter around the recording fakes: the state, desktop, dialogs,
// panel, timers and file choice that a run uses, shared by the interpreter's
// tests and the fuzz targets that run it.
#include "exec/interpreter.h"
#include "fake_desktop.h"
#include "fake_panel.h"
#include "fake_run_timers.h"
#include "scripted_dialogs.h"

#include <QString>

#include <initializer_list>
#include <memory>

namespace vimble::test {

struct ExecRig {
  AppState state;
  FakeDesktop desktop;
  ScriptedDialogs dialogs;
  FakePanel panel;
  FakeRunTimers timers;
  FakeFiles files;
  std::unique_ptr<Interpreter> interp;

  ExecRig();
  // A running target program that is already in front.
  void with_target(qint64 task = 42);
  // A new key entry with these codes; its index.
  int add_key(std::initializer_list<QString> codes);
};

}  // namespace vimble::test
