#pragma once
// Text comparison of code words, "ｺﾏﾝﾄﾞ", "TIMER", "Mouse" and "=": letter case,
// full-width/half-width forms (ｶﾞ == ガ) and hiragana/katakana do not count.
#include <QString>
#include <QStringView>

namespace vimble {

// The compared form of a text.
QString fold_text(QStringView text);

bool text_equal(QStringView a, QStringView b);

// Index in hay of the first match of needle at or after from, -1 for none.
// matchLength (when given) receives the length of the match in hay, which can
// differ from needle's length (half-width "ｶﾞ" is two characters, "ガ" one).
int text_find(QStringView hay, QStringView needle, int from = 0, int* matchLength = nullptr);

}  // namespace vimble
