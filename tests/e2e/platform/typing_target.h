#pragma once
// A real client that typed keys must reach, writing what it received to a file:
// an xterm running the raw-mode recorder, or a Qt or GTK entry.
#include "platform/desktop.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vimble::e2e {

class TypingTarget {
 public:
  // Starts xterm (UTF-8) running the recorder; false with a reason on failure.
  bool start(Desktop& desktop, const QString& recorderPath, QString* why);
  // Starts a command line in which %1 is the file the target writes to.
  bool start_with(Desktop& desktop, const QString& commandLine, QString* why);
  // Starts an entry program (PROGRAM OUTFILE [ARGS]) that writes each line on Enter.
  bool start_entry(Desktop& desktop, const QString& programPath, const QStringList& args, QString* why);
  ~TypingTarget();

  qint64 pid() const { return pid_; }
  // All bytes received so far.
  QByteArray received() const;
  // Waits until at least `bytes` have arrived (or timeoutMs passes), then until
  // nothing more arrives for quietMs; returns what arrived.
  QByteArray wait_for(qsizetype bytes, int timeoutMs, int quietMs = 300) const;
  // Milliseconds until `bytes` arrived (-1 if they never did within timeoutMs).
  qint64 wait_bytes(qsizetype bytes, int timeoutMs) const;
  void clear();
  void stop();

 private:
  bool launch(Desktop& desktop, const QString& commandLine, QString* why);
  QTemporaryDir dir_;
  QString out_;
  qint64 pid_ = 0;
};

// Readable account of where two byte strings differ.
QString describe_difference(const QByteArray& expected, const QByteArray& got);

// Prints what was checked, "ok" or "FAIL"; failures() counts the failed ones.
void check(bool ok, const QString& what);
int failures();

// Sends the key string and expects exactly these bytes at the target.
bool expect_typed(Desktop& desktop, TypingTarget& target, const QString& keys, const QByteArray& expected,
                  const QString& what);

// Every special character of the key string syntax, braces, modifiers,
// repeats and named keys, reaches a raw terminal as the bytes they stand for.
void check_key_syntax(Desktop& desktop, TypingTarget& terminal);

// press_key Shift+Tab, Tab and Enter reach a raw terminal as ESC [ Z, Tab, CR.
void check_press_keys(Desktop& desktop, TypingTarget& terminal);

// Runs a program (xdotool, as the user would) and waits for it; false if it failed.
bool run_tool(const QString& program, const QStringList& args, QByteArray* output = nullptr);

}  // namespace vimble::e2e

namespace vimble::e2e {

// n Japanese characters (kana, kanji, half-width kana, full-width marks), a
// fixed sequence with repeats, more distinct characters than any keyboard lacks.
QString sample_japanese(int n);
// The same for the entry program `program`: a GTK entry gets no full-width
// "＠". GTK's own input method keeps only the low 16 bits of a key symbol in
// its compose buffer, so U+FF20 (key symbol 0x100FF20) reads as Multi_key and
// starts a compose sequence that eats it and the next keys; no key event can
// deliver it there (xdotool loses it too).
QString sample_japanese_for(const QString& program, int n);
// n printable ASCII characters, every one of them, in a fixed shuffled order.
QString sample_ascii(int n);
// The text as a key string: the characters of the syntax go in braces.
QString escape_key_string(const QString& text);
// The text cut into lines of `width` characters, each ended by a newline, as a
// user fills an entry line by line.
QString as_lines(const QString& text, int width);
// Such lines as a key string: each newline becomes Enter.
QString lines_key_string(const QString& lines);

}  // namespace vimble::e2e
