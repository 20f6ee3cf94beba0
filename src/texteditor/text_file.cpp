#include "texteditor/text_file.h"

#include "core/error_text.h"
#include "core/sjis.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace vimble {

QString to_screen_lines(const QString& text) {
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == u'\r') {
      out.append(u'\n');
      if (i + 1 < n && text.at(i + 1) == u'\n') ++i;
    } else {
      out.append(c);
    }
  }
  return out;
}

QString to_crlf_lines(const QString& text) {
  QString out = to_screen_lines(text);
  out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return out;
}

namespace {

// The system's reason, in Japanese, read right after the call that failed.
QString failure_reason() {
  const int number = errno;
  return number != 0 ? error_reason(number) + QStringLiteral("。") : QStringLiteral("読み書きに失敗しました。");
}

}  // namespace

bool read_text_file(const QString& path, QString& text, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = failure_reason();
    return false;
  }
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = failure_reason();
    return false;
  }
  text = to_screen_lines(from_sjis(data));
  return true;
}

bool write_text_file(const QString& path, const QString& text, QString* error) {
  QSaveFile file(path);
  // A file in a folder the user may not create files in is still written in place.
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = failure_reason();
    return false;
  }
  const QByteArray data = to_sjis(to_crlf_lines(text));
  if (file.write(data) != data.size() || !file.commit()) {
    if (error) *error = failure_reason();
    return false;
  }
  return true;
}

}  // namespace vimble
