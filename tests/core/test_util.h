#pragma once
// Small helpers for the data-layer tests: temporary program folders, byte
// builders and a recording message box.
#include "core/app_state.h"
#include "core/dialogs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <ostream>
#include <vector>

// Readable failure output for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[';
  for (qsizetype i = 0; i < l.size(); ++i) *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
  *os << ']';
}

namespace vimble::test {

class RecordingDialogs : public Dialogs {
 public:
  struct Shown {
    QString text;
    Icon icon;
    QString title;
  };
  std::vector<Shown> shown;
  std::deque<Answer> answers;     // next answers of message(); Ok when empty
  std::deque<QString> inputs;     // next answers of input(); "" when empty
  QStringList inputDefaults;      // the default answer each input box offered
  Answer message(const QString& text, Icon icon, Buttons, const QString& title) override {
    shown.push_back({text, icon, title});
    if (answers.empty()) return Answer::Ok;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  QString input(const QString&, const QString&, const QString& defaultText) override {
    inputDefaults << defaultText;
    if (inputs.empty()) return QString();
    QString a = inputs.front();
    inputs.pop_front();
    return a;
  }
};

// A program folder in a fresh temporary directory, with an AppState pointing at it.
struct Folder {
  QTemporaryDir dir;
  AppState state;
  Folder();
  QString path(const QString& name) const;
  void write(const QString& name, const QByteArray& bytes) const;
  QByteArray read(const QString& name) const;
  // key.txt from UTF-8 lines, stored in code page 932 with CR LF.
  void write_key_txt(const QStringList& lines) const;
};

// Little-endian builders for command-file bytes.
struct Bytes {
  QByteArray data;
  Bytes& u8(int v);
  Bytes& i16(int v);
  Bytes& text(const QString& s);  // count + code page 932 bytes
  Bytes& raw(const QByteArray& b);
};

}  // namespace vimble::test
