#include "test_util.h"

#include "core/sjis.h"

#include <QFile>

namespace vimble::test {

Folder::Folder() { state.programFolder = dir.path(); }

QString Folder::path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

void Folder::write(const QString& name, const QByteArray& bytes) const {
  QFile f(path(name));
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QByteArray Folder::read(const QString& name) const {
  QFile f(path(name));
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

void Folder::write_key_txt(const QStringList& lines) const {
  write_sjis_lines(path(QStringLiteral("key.txt")), lines);
}

Bytes& Bytes::u8(int v) {
  data.append(char(v & 0xFF));
  return *this;
}
Bytes& Bytes::i16(int v) {
  data.append(char(v & 0xFF));
  data.append(char((v >> 8) & 0xFF));
  return *this;
}
Bytes& Bytes::text(const QString& s) {
  const QByteArray b = to_sjis(s);
  i16(int(b.size()));
  data.append(b);
  return *this;
}
Bytes& Bytes::raw(const QByteArray& b) {
  data.append(b);
  return *this;
}

}  // namespace vimble::test
