#include "core/sjis.h"

#include "core/safe_save.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vimble {
namespace {

constexpr char16_t kNone = 0xFFFF;

bool is_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail(unsigned b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Code page 932 as lookup tables, built from the toolkit's converter.
// The converter alone does not do: it substitutes 0x1A / 0xFC 0xFC instead of
// U+FFFD / "?", and a stateful decoder swallows a lead byte at the end of input.
// Built as far as they are used: a file in plain ASCII or half-width katakana
// needs only the single bytes, one with a few kanji a few rows of pairs, and
// only saving needs them all.
class Cp932Tables {
 public:
  Cp932Tables() {
    single_.fill(kNone);
    pair_.fill(kNone);
    for (unsigned b = 0; b < 0x80; ++b) single_[b] = char16_t(b);
    std::vector<unsigned> bytes;
    for (unsigned b = 0x80; b < 0x100; ++b)
      if (!is_lead(b)) bytes.push_back(b);
    decode_into(bytes, single_.data());
  }

  char16_t single(unsigned b) const { return single_[b]; }

  // kNone when the pair is unassigned.
  char16_t pair(unsigned lead, unsigned trail) {
    std::call_once(rows_[lead], [this, lead] { build_row(lead); });
    return pair_[lead << 8 | trail];
  }

  // 0: none; 0x100 | b: single byte b; otherwise lead << 8 | trail.
  uint16_t encode(char16_t c) {
    std::call_once(encodeBuilt_, [this] { build_encode(); });
    return encode_[c];
  }

 private:
  // Every candidate byte form, each followed by a line feed, goes through the
  // converter in one call; 0x0A is never a trail byte, so the pieces between
  // line feeds line up with the candidates whatever the converter makes of
  // an unassigned one. to[c] gets the character of candidate c.
  static void decode_into(const std::vector<unsigned>& candidates, char16_t* to) {
    QByteArray all;
    for (unsigned c : candidates) {
      if (c > 0xFF) all.append(char(c >> 8));
      all.append(char(c & 0xFF));
      all.append('\n');
    }
    QStringDecoder dec("windows-31j", QStringConverter::Flag::Stateless);
    const QStringList pieces = QString(dec.decode(all)).split(QLatin1Char('\n'));
    for (size_t i = 0; i < candidates.size() && qsizetype(i) < pieces.size(); ++i) {
      const QString& piece = pieces[qsizetype(i)];
      if (piece.size() != 1) continue;
      const char16_t c = piece.at(0).unicode();
      if (c == 0xFFFD || c == 0x1A || QChar::isSurrogate(c)) continue;
      to[candidates[i]] = c;
    }
  }

  void build_row(unsigned lead) {
    if (!is_lead(lead)) return;
    std::vector<unsigned> pairs;
    for (unsigned t = 0x40; t <= 0xFC; ++t)
      if (is_trail(t)) pairs.push_back(lead << 8 | t);
    decode_into(pairs, pair_.data());
  }

  // The converter's own choice where a character has several byte forms
  // (NEC / IBM duplicates), kept only when it decodes back.
  void build_encode() {
    encode_.fill(0);
    for (unsigned b = 0; b < 0x100; ++b)
      if (single_[b] != kNone && encode_[single_[b]] == 0) encode_[single_[b]] = uint16_t(0x100 | b);
    QString chars;
    for (unsigned code = 0x8100; code < 0x10000; ++code) {
      const char16_t c = pair(code >> 8, code & 0xFF);
      if (c == kNone || encode_[c] != 0) continue;
      encode_[c] = uint16_t(code);  // first byte form, unless the converter prefers another
      chars.append(QChar(c));
    }
    QString separated;
    for (QChar c : chars) {
      separated.append(c);
      separated.append(QLatin1Char('\n'));
    }
    QStringEncoder enc("windows-31j", QStringConverter::Flag::Stateless);
    const QList<QByteArray> forms = QByteArray(enc.encode(separated)).split('\n');
    for (qsizetype i = 0; i < chars.size() && i < forms.size(); ++i) {
      const QByteArray& f = forms[i];
      if (f.size() != 2) continue;
      const unsigned alt = unsigned(uchar(f[0])) << 8 | uchar(f[1]);
      if (pair_[alt] == chars.at(i).unicode()) encode_[chars.at(i).unicode()] = uint16_t(alt);
    }
  }

  std::array<char16_t, 256> single_{};
  std::array<char16_t, 0x10000> pair_{};  // index lead << 8 | trail
  std::array<std::once_flag, 256> rows_;
  std::array<uint16_t, 0x10000> encode_{};
  std::once_flag encodeBuilt_;
};

Cp932Tables& tables() {
  static const auto t = std::make_unique<Cp932Tables>();
  return *t;
}

// Characters Linux input commonly produces that code page 932 holds under
// another code point (its forms of the JIS symbols): stored as that one.
constexpr std::pair<char16_t, char16_t> kLookalikes[] = {
    {0x301C, 0xFF5E},  // 〜 wave dash → ～
    {0x2212, 0xFF0D},  // − minus sign → －
    {0x2016, 0x2225},  // ‖ double vertical line → ∥
    {0x2014, 0x2015},  // — em dash → ―
    {0x00A2, 0xFFE0},  // ¢ → ￠
    {0x00A3, 0xFFE1},  // £ → ￡
    {0x00AC, 0xFFE2},  // ¬ → ￢
    {0x00A6, 0xFFE4},  // ¦ → ￤
    {0x00A5, 0xFFE5},  // ¥ → ￥
    {0x203E, 0xFFE3},  // ‾ overline → ￣
};

// The byte form of c (see Cp932Tables::encode), a look-alike's when c has none.
uint16_t encoding_of(Cp932Tables& t, char16_t c) {
  if (const uint16_t e = t.encode(c)) return e;
  for (const auto& [from, to] : kLookalikes)
    if (from == c) return t.encode(to);
  return 0;
}

}  // namespace

QString unstorable_characters(const QString& text, int max) {
  Cp932Tables& t = tables();
  QString out;
  int count = 0;
  for (qsizetype i = 0; i < text.size() && count < max;) {
    const char16_t c = text.at(i).unicode();
    const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode());
    const qsizetype units = pair ? 2 : 1;
    if (pair || encoding_of(t, c) == 0) {
      const QString ch = text.mid(i, units);
      if (!out.contains(ch)) {
        out += ch;
        ++count;
      }
    }
    i += units;
  }
  return out;
}

QByteArray to_sjis(const QString& text) {
  Cp932Tables& t = tables();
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
    const uint16_t e = encoding_of(t, c);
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

QString from_sjis(const QByteArray& bytes) {
  Cp932Tables& t = tables();
  QString out;
  out.reserve(bytes.size());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned b = uchar(bytes[i]);
    if (is_lead(b)) {
      if (i + 1 < n && is_trail(uchar(bytes[i + 1]))) {
        const char16_t c = t.pair(b, uchar(bytes[i + 1]));
        out.append(QChar(c == kNone ? char16_t(0xFFFD) : c));
        ++i;
      } else {
        out.append(QChar(0xFFFD));  // the next byte is read on its own
      }
      continue;
    }
    const char16_t c = t.single(b);
    out.append(QChar(c == kNone ? char16_t(0xFFFD) : c));
  }
  return out;
}

bool read_sjis_lines(const QString& path, QStringList& lines) {
  lines.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  const QString text = from_sjis(data);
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

bool write_sjis_lines(const QString& path, const QStringList& lines) {
  QByteArray data;
  for (const QString& line : lines) {
    data.append(to_sjis(line));
    data.append("\r\n", 2);
  }
  return save_file_safely(path, data);
}

}  // namespace vimble
