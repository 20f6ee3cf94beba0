#pragma once
// Small helpers the editor windows share: twips geometry, the Japanese fonts
// and the pictures drawn on the sequence editor's buttons.
#include <QFont>
#include <QIcon>
#include <QRect>

namespace vimble {

QRect twips_rect(double left, double top, double width, double height);
// "ＭＳ Ｐゴシック" first, then Noto Sans CJK JP, then the default.
QFont gothic_font(double pointSize);

enum class ButtonPicture { ArrowRight, Cross, ArrowUp, ArrowDown };
// A 32 x 32 picture: blue arrows, a red cross.
QIcon button_picture(ButtonPicture picture);

}  // namespace vimble
