#pragma once
// An interpreter around the recording fakes, for the targets that fuzz what a
// run reads: mouse texts, slot and command texts, repeat-count answers.
#include "exec/interpreter.h"
#include "fake_desktop.h"
#include "fake_panel.h"
#include "fake_run_timers.h"
#include "scripted_dialogs.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace vimble::fuzz {

// The input as text (invalid UTF-8 becomes replacement characters).
QString text_of(const uint8_t* data, size_t size);

// Qt's warnings about skipped input would flood the fuzzer's output.
void silence_warnings();

struct ExecRig {
  AppState state;
  test::FakeDesktop desktop;
  test::ScriptedDialogs dialogs;
  test::FakePanel panel;
  test::FakeRunTimers timers;
  test::FakeFiles files;
  std::unique_ptr<Interpreter> interp;

  ExecRig();
  // A running target program that is already in front.
  void with_target(qint64 task = 42);
  // A new key entry with these codes; its index.
  int add_key(std::initializer_list<QString> codes);
};

}  // namespace vimble::fuzz
