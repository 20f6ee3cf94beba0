#pragma once
// The editor's files: whole texts in code page 932. On screen a line break is
// "\n"; on disk it is CR LF, and CR LF, LF and a lone CR are all read as one.
#include <QString>

namespace vimble {

// Any mix of CR LF, LF and CR becomes "\n".
QString to_screen_lines(const QString& text);
// "\n" becomes CR LF (the form the re-flow and the files use).
QString to_crlf_lines(const QString& text);

// Reads the whole file; false with error set when it cannot be read.
bool read_text_file(const QString& path, QString& text, QString* error = nullptr);
// Writes text (with "\n" or CR LF line ends) with CR LF, replacing the file only
// once the whole text is written. Characters code page 932 cannot hold become "?".
bool write_text_file(const QString& path, const QString& text, QString* error = nullptr);

}  // namespace vimble
