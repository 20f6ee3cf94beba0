#pragma once
// Re-wrapping a text to a number of characters per line, counted the Japanese
// way: a character's width is its length in code page 932, so a full-width
// character counts two and a half-width one (ASCII, half-width katakana) one.
#include <QString>

namespace vimble {

// Options of reflow_lines, to be or-ed.
enum ReflowOption : int {
  kReflowRemoveTabs = 1,    // tabs are deleted
  kReflowRemoveBlanks = 2,  // blanks and full-width blanks are deleted
};

// Joins every line with the next unless it ends in "。", "｡" or "」" (a break at
// the very start of the text, and one followed by at most one character besides
// its line feed, stay too), then breaks the text with CR LF so that no line is
// wider than 2 * count bytes. Blanks stay where they are unless options remove
// them; the text's last character is never removed and no break is added after
// it. A lone carriage return is joined on its own; the character after it stays.
// count below 2 leaves the text as it is.
QString reflow_lines(const QString& text, int count, int options = 0);

}  // namespace vimble
