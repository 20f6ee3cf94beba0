#include "editors/editor_look.h"

#include "ui/twips.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

namespace vimble {

QRect twips_rect(double left, double top, double width, double height) {
  return {twips_to_pixels(left), twips_to_pixels(top), twips_to_pixels(width), twips_to_pixels(height)};
}

QFont gothic_font(double pointSize) {
  QFont f;
  f.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
  f.setPointSizeF(pointSize);
  return f;
}

QIcon button_picture(ButtonPicture picture) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (picture == ButtonPicture::Cross) {
    p.setPen(QPen(QColor(220, 0, 0), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(7, 7, 25, 25);
    p.drawLine(25, 7, 7, 25);
    return QIcon(pm);
  }
  // An arrow pointing right, turned for the other directions.
  QPainterPath arrow;
  arrow.moveTo(3, 12);
  arrow.lineTo(17, 12);
  arrow.lineTo(17, 4);
  arrow.lineTo(29, 16);
  arrow.lineTo(17, 28);
  arrow.lineTo(17, 20);
  arrow.lineTo(3, 20);
  arrow.closeSubpath();
  const qreal angle = picture == ButtonPicture::ArrowUp ? -90 : picture == ButtonPicture::ArrowDown ? 90 : 0;
  QTransform t;
  t.translate(16, 16);
  t.rotate(angle);
  t.translate(-16, -16);
  p.setPen(QPen(QColor(0, 0, 160), 1));
  p.setBrush(QColor(0, 0, 255));
  p.drawPath(t.map(arrow));
  return QIcon(pm);
}

}  // namespace vimble
