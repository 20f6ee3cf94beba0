#pragma once
// Widths of characters as code page 932 stores them, measured on the bytes the
// file writer would produce, so what is measured is what gets saved.
#include "core/sjis.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace vimble {

// One entry per UTF-16 unit of text: 2 for a double-byte character, 1 for a
// single-byte one and for a character code page 932 cannot hold (saved as "?"),
// 0 for the low half of a surrogate pair (the pair counts once, at its high half).
std::vector<uint8_t> sjis_widths(const QString& text);

}  // namespace vimble
