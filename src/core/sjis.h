#pragma once
// Text files and stored texts are Windows code page 932 (Shift_JIS with the
// Microsoft extensions), so files stay readable by the tools users already have.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vimble {

// Characters code page 932 cannot hold become "?"; a look-alike it holds under
// another code point (〜 U+301C as ～ U+FF5E, − U+2212 as － U+FF0D, …) is stored
// as that one.
QByteArray to_sjis(const QString& text);
// The distinct characters of text that code page 932 cannot hold (even as a
// look-alike), in order of first appearance, at most max of them; empty when
// the text can be saved as it is.
QString unstorable_characters(const QString& text, int max = 5);
// Bytes that are not valid code page 932 become U+FFFD.
QString from_sjis(const QByteArray& bytes);

// Every line, empty ones included; CR LF, LF and a lone CR all end a line, and a
// line end at the very end of the file adds no empty line. False when the file
// cannot be opened or read (lines is then empty).
bool read_sjis_lines(const QString& path, QStringList& lines);
// Replaces the file with each line followed by CR LF; on failure the old file
// is left as it was.
bool write_sjis_lines(const QString& path, const QStringList& lines);

}  // namespace vimble
