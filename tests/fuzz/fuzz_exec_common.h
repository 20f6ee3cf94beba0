#pragma once
// An interpreter around the recording fakes, for the targets that fuzz what a
// run reads: mouse texts, slot and command texts, repeat-count answers.
#include "exec_rig.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace vimble::fuzz {

// The input as text (invalid UTF-8 becomes replacement characters).
QString text_of(const uint8_t* data, size_t size);

// Qt's warnings about skipped input would flood the fuzzer's output.
void silence_warnings();

using test::ExecRig;

}  // namespace vimble::fuzz
