#include "texteditor/reflow.h"

#include "texteditor/sjis_measure.h"

namespace vimble {

QString reflow_lines(const QString& text, int count, int options) {
  const qsizetype n = text.size();
  if (n == 0 || count < 2) return text;
  const qint64 limit = 2 * qint64(count);
  const std::vector<uint8_t> widths = sjis_widths(text);

  auto removable = [&](qsizetype k) {
    const char16_t c = text.at(k).unicode();
    return ((options & kReflowRemoveTabs) && c == u'\t') ||
           ((options & kReflowRemoveBlanks) && (c == u' ' || c == u'\u3000'));
  };
  auto endsSentence = [](const QString& s) {
    const char16_t c = s.back().unicode();
    return c == u'。' || c == u'｡' || c == u'」';
  };

  // The text is scanned once; out holds everything before the scan position,
  // breaks inserted, so "the character before" is out's last one.
  QString out;
  out.reserve(n + n / count * 2 + 2);
  qint64 w = 0;
  qsizetype i = 0;
  auto skipRemovable = [&] {
    while (i < n - 1 && removable(i)) ++i;  // never the text's last character
  };
  while (i < n) {
    skipRemovable();
    // A break inside a paragraph: removed once here, so that of two breaks in
    // a row (an empty line) the second stays.
    if (text.at(i) == u'\r' && !out.isEmpty() && n - i > 3 && !endsSentence(out)) {
      ++i;
      if (text.at(i) == u'\n') ++i;  // a lone CR takes nothing else with it
      skipRemovable();
    }
    const char16_t c = text.at(i).unicode();
    const qsizetype units = widths[size_t(i)] != 0 && i + 1 < n && widths[size_t(i + 1)] == 0 ? 2 : 1;
    if (c == u'\r' || c == u'\n') {
      w = 0;
    } else {
      w += widths[size_t(i)];
      if (w > limit) {  // does not fit: it opens the next line
        out += QLatin1String("\r\n");
        w = widths[size_t(i)];
      }
    }
    out.append(text.constData() + i, units);
    i += units;
    // Exactly full: break after it, unless the text ends or a break follows anyway.
    if (w == limit && i < n && text.at(i) != u'\r') {
      out += QLatin1String("\r\n");
      w = 0;
    }
  }
  return out;
}

}  // namespace vimble
