#include "texteditor/editor_fonts.h"

#include <QStringList>

namespace vimble {

QStringList japanese_families(JapaneseFont kind) {
  if (kind == JapaneseFont::Fixed)
    return {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP"),
            QStringLiteral("Noto Sans CJK JP")};
  return {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")};
}

QFont japanese_font(JapaneseFont kind, qreal points, bool bold) {
  QFont f;
  f.setFamilies(japanese_families(kind));
  if (kind == JapaneseFont::Fixed) {
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
  }
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

}  // namespace vimble
