#include "texteditor/sjis_measure.h"

#include "core/sjis.h"

namespace vimble {
namespace {

bool is_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Walks text and its code page 932 form side by side: calls fn(index, units,
// bytes, stored) per character, where stored is false when it became "?".
template <typename Fn>
void walk(const QString& text, Fn fn) {
  const QByteArray bytes = to_sjis(text);
  qsizetype b = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    const char16_t c = text.at(i).unicode();
    const int units = QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode()) ? 2 : 1;
    const int width = b < bytes.size() && is_lead(uchar(bytes[b])) ? 2 : 1;
    const bool stored = !(width == 1 && b < bytes.size() && bytes[b] == '?' && c != u'?');
    fn(i, units, width, stored);
    b += width;
    i += units;
  }
}

}  // namespace

std::vector<uint8_t> sjis_widths(const QString& text) {
  std::vector<uint8_t> out(size_t(text.size()), 0);
  walk(text, [&](qsizetype i, int, int width, bool) { out[size_t(i)] = uint8_t(width); });
  return out;
}

}  // namespace vimble
