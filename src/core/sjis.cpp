#include "core/sjis.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <memory>

namespace vimble {
namespace {

constexpr char16_t kNone = 0xFFFF;

bool isLead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrail(unsigned b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Code page 932 as two lookup tables, built once from the toolkit's converter.
// The converter alone does not do: it substitutes 0x1A / 0xFC 0xFC instead of
// U+FFFD / "?", and a stateful decoder swallows a lead byte at the end of input.
struct Cp932Tables {
  std::array<char16_t, 256> single{};
  std::array<char16_t, 0x10000> pair{};  // index lead << 8 | trail
  // 0: none; 0x100 | b: single byte b; otherwise lead << 8 | trail.
  std::array<uint16_t, 0x10000> encode{};

  Cp932Tables() {
    single.fill(kNone);
    pair.fill(kNone);
    auto decodeOne = [](const QByteArray& bytes) -> char16_t {
      QStringDecoder dec("windows-31j", QStringConverter::Flag::Stateless);
      const QString s = dec.decode(bytes);
      if (dec.hasError() || s.size() != 1) return kNone;
      const char16_t c = s.at(0).unicode();
      if (c == 0xFFFD || QChar::isSurrogate(c)) return kNone;
      return c;
    };
    for (unsigned b = 0; b < 0x80; ++b) single[b] = char16_t(b);
    for (unsigned b = 0x80; b < 0x100; ++b) {
      if (isLead(b)) continue;
      const char16_t c = decodeOne(QByteArray(1, char(b)));
      if (c != kNone && c != 0x1A) single[b] = c;
    }
    for (unsigned l = 0x81; l <= 0xFC; ++l) {
      if (!isLead(l)) continue;
      for (unsigned t = 0x40; t <= 0xFC; ++t) {
        if (!isTrail(t)) continue;
        QByteArray bytes;
        bytes.append(char(l));
        bytes.append(char(t));
        const char16_t c = decodeOne(bytes);
        if (c != kNone && c != 0x1A) pair[l << 8 | t] = c;
      }
    }
    // Encoding: the converter's own choice where a character has several byte
    // forms (NEC / IBM duplicates), checked to decode back to the character.
    for (unsigned b = 0; b < 0x100; ++b)
      if (single[b] != kNone && encode[single[b]] == 0) encode[single[b]] = uint16_t(0x100 | b);
    for (unsigned code = 0x8100; code < 0x10000; ++code) {
      const char16_t c = pair[code];
      if (c == kNone || encode[c] != 0) continue;
      QStringEncoder enc("windows-31j", QStringConverter::Flag::Stateless);
      const QByteArray bytes = enc.encode(QString(QChar(c)));
      uint16_t chosen = uint16_t(code);
      if (!enc.hasError() && bytes.size() == 2) {
        const unsigned alt = unsigned(uchar(bytes[0])) << 8 | uchar(bytes[1]);
        if (pair[alt] == c) chosen = uint16_t(alt);
      }
      encode[c] = chosen;
    }
  }
};

const Cp932Tables& tables() {
  static const auto t = std::make_unique<Cp932Tables>();
  return *t;
}

}  // namespace

QByteArray toSjis(const QString& text) {
  const Cp932Tables& t = tables();
  QByteArray out;
  out.reserve(text.size() * 2);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text.at(i + 1).unicode())) {
      ++i;  // one "?" for the whole character
      out.append('?');
      continue;
    }
    const uint16_t e = t.encode[c];
    if (e == 0) {
      out.append('?');
    } else if (e < 0x200) {
      out.append(char(e & 0xFF));
    } else {
      out.append(char(e >> 8));
      out.append(char(e & 0xFF));
    }
  }
  return out;
}

QString fromSjis(const QByteArray& bytes) {
  const Cp932Tables& t = tables();
  QString out;
  out.reserve(bytes.size());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned b = uchar(bytes[i]);
    if (isLead(b)) {
      if (i + 1 < n && isTrail(uchar(bytes[i + 1]))) {
        const char16_t c = t.pair[b << 8 | uchar(bytes[i + 1])];
        out.append(QChar(c == kNone ? char16_t(0xFFFD) : c));
        ++i;
      } else {
        out.append(QChar(0xFFFD));  // the next byte is read on its own
      }
      continue;
    }
    const char16_t c = t.single[b];
    out.append(QChar(c == kNone ? char16_t(0xFFFD) : c));
  }
  return out;
}

bool readSjisLines(const QString& path, QStringList& lines) {
  lines.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  const QString text = fromSjis(data);
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    lines.append(text.mid(start, i - start));
    if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (start < n) lines.append(text.mid(start));
  return true;
}

bool writeSjisLines(const QString& path, const QStringList& lines) {
  QByteArray data;
  for (const QString& line : lines) {
    data.append(toSjis(line));
    data.append("\r\n", 2);
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const bool ok = file.write(data) == data.size();
  file.close();
  return ok && file.error() == QFileDevice::NoError;
}

}  // namespace vimble
