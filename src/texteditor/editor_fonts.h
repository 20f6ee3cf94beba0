#pragma once
// The Japanese fonts the editor asks for: the Windows family first, then the
// Noto CJK family that Debian ships, then whatever the system offers.
#include <QFont>

namespace vimble {

enum class JapaneseFont {
  Proportional,  // "ＭＳ Ｐゴシック"
  Fixed,         // "ＭＳ ゴシック", every character one or two cells wide
};

QFont japanese_font(JapaneseFont kind, qreal points, bool bold = false);
// The families of kind, in the order they are asked for.
QStringList japanese_families(JapaneseFont kind);

}  // namespace vimble
