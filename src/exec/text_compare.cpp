#include "exec/text_compare.h"

#include <vector>

namespace vimble {
namespace {

bool is_sound_mark(QChar c) {
  const char16_t u = c.unicode();
  return u == 0xFF9E || u == 0xFF9F || u == 0x3099 || u == 0x309A || u == 0x309B || u == 0x309C;
}

// Folds one unit (a character and the sound marks that follow it).
QString fold_unit(QStringView unit) {
  QString s = unit.toString().normalized(QString::NormalizationForm_KC);
  for (QChar& c : s) {
    const char16_t u = c.unicode();
    if (u >= 0x3041 && u <= 0x3096) c = QChar(char16_t(u + 0x60));  // hiragana -> katakana
  }
  return s.toCaseFolded();
}

// Folded text with, for every folded character, the index of the unit it came from.
struct Folded {
  QString text;
  std::vector<int> origin;  // origin[i]: start in the source of folded char i
};

Folded fold_mapped(QStringView src) {
  Folded f;
  f.text.reserve(src.size());
  f.origin.reserve(src.size() + 1);
  qsizetype i = 0;
  while (i < src.size()) {
    qsizetype end = i + 1;
    if (src[i].isHighSurrogate() && end < src.size() && src[end].isLowSurrogate()) ++end;
    while (end < src.size() && is_sound_mark(src[end])) ++end;
    const QString part = fold_unit(src.mid(i, end - i));
    for (qsizetype k = 0; k < part.size(); ++k) f.origin.push_back(int(i));
    f.text += part;
    i = end;
  }
  f.origin.push_back(int(src.size()));
  return f;
}

}  // namespace

QString fold_text(QStringView text) { return fold_mapped(text).text; }

bool text_equal(QStringView a, QStringView b) {
  if (a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0) return true;
  return fold_text(a) == fold_text(b);
}

int text_find(QStringView hay, QStringView needle, int from, int* matchLength) {
  if (from < 0) from = 0;
  if (from > hay.size()) return -1;
  const Folded h = fold_mapped(hay.mid(from));
  const QString n = fold_text(needle);
  if (n.isEmpty()) {
    if (matchLength) *matchLength = 0;
    return from;
  }
  qsizetype at = 0;
  while ((at = h.text.indexOf(n, at)) >= 0) {
    // A match must begin and end on unit boundaries of the source.
    const qsizetype end = at + n.size();
    const bool startOk = at == 0 || h.origin[at] != h.origin[at - 1];
    const bool endOk = h.origin[end] != h.origin[end - 1];
    if (startOk && endOk) {
      if (matchLength) *matchLength = h.origin[end] - h.origin[at];
      return from + h.origin[at];
    }
    ++at;
  }
  return -1;
}

}  // namespace vimble
