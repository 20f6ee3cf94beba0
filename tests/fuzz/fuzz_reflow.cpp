// Any text, line length and options through the re-wrap: no line wider than
// the limit unless it is one character, and nothing lost or reordered.
#include "texteditor/reflow.h"
#include "texteditor/sjis_measure.h"
#include "core/sjis.h"

#include <cstdlib>

using namespace vimble;

namespace {

bool is_break(QChar c) { return c == u'\r' || c == u'\n'; }

// What may be removed: the breaks, and the blanks the options name, except the
// text's last character.
QString kept(const QString& text, int options, bool isOutput) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (is_break(c)) continue;
    const bool last = i == text.size() - 1;
    if (!isOutput && !last &&
        (((options & kReflowRemoveTabs) && c == u'\t') ||
         ((options & kReflowRemoveBlanks) && (c == u' ' || c == u'\u3000'))))
      continue;
    out.append(c);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0: line length 2..65 and, in its top bit, how the rest is read;
  // byte 1: the options.
  const int count = 2 + (data[0] & 0x3F);
  const int options = data[1] & 3;
  const QByteArray rest(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
  const QString text = (data[0] & 0x80)
      ? QString::fromUtf16(reinterpret_cast<const char16_t*>(rest.constData()), rest.size() / 2)
      : from_sjis(rest);

  const QString out = reflow_lines(text, count, options);

  // The last character is never removed, so the last kept ones agree too.
  if (kept(out, options, true) != kept(text, options, false)) std::abort();

  const std::vector<uint8_t> widths = sjis_widths(out);
  qint64 w = 0;
  int chars = 0;
  for (qsizetype i = 0; i <= out.size(); ++i) {
    if (i == out.size() || is_break(out.at(i))) {
      if (w > 2 * qint64(count) && chars > 1) std::abort();
      w = 0;
      chars = 0;
      continue;
    }
    w += widths[size_t(i)];
    if (widths[size_t(i)] != 0) ++chars;
  }
  return 0;
}
