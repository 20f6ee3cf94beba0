#include "ui/image_list.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace vimble {

namespace {
constexpr int kSize = 16;

QPixmap draw(const std::function<void(QPainter&)>& fn) {
  QPixmap pm(kSize, kSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  fn(p);
  return pm;
}

void sheet(QPainter& p, QRectF r) {
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 4, r.top());
  path.lineTo(r.right(), r.top() + 4);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(path);
}

QPixmap picture(const QString& key) {
  if (key == QLatin1String("new")) return draw([](QPainter& p) { sheet(p, QRectF(3.5, 1.5, 10, 13)); });
  if (key == QLatin1String("open"))
    return draw([](QPainter& p) {
      p.setBrush(QColor(255, 220, 100));
      p.drawRect(QRectF(1.5, 4.5, 13, 9));
      p.drawRect(QRectF(1.5, 2.5, 5, 2));
    });
  if (key == QLatin1String("save"))
    return draw([](QPainter& p) {
      p.setBrush(QColor(0, 0, 160));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(192, 192, 192));
      p.drawRect(QRectF(4.5, 9.5, 7, 5));
    });
  if (key == QLatin1String("redo"))
    return draw([](QPainter& p) {
      p.setPen(QPen(QColor(0, 0, 160), 2));
      p.drawArc(QRectF(3, 4, 10, 9), 30 * 16, 250 * 16);
      p.setBrush(QColor(0, 0, 160));
      p.setPen(Qt::NoPen);
      p.drawPolygon(QPolygonF({QPointF(10, 1), QPointF(15, 5), QPointF(9, 7)}));
    });
  if (key == QLatin1String("close"))
    return draw([](QPainter& p) {
      p.setPen(QPen(QColor(160, 0, 0), 2.5));
      p.drawLine(QPointF(3, 3), QPointF(13, 13));
      p.drawLine(QPointF(13, 3), QPointF(3, 13));
    });
  if (key == QLatin1String("del"))
    return draw([](QPainter& p) {
      p.setBrush(QColor(192, 192, 192));
      p.drawRect(QRectF(4.5, 4.5, 8, 10));
      p.drawLine(QPointF(2.5, 3.5), QPointF(14.5, 3.5));
      p.drawLine(QPointF(6.5, 1.5), QPointF(10.5, 1.5));
    });
  if (key == QLatin1String("copy"))
    return draw([](QPainter& p) {
      sheet(p, QRectF(1.5, 1.5, 8, 10));
      sheet(p, QRectF(6.5, 4.5, 8, 10));
    });
  if (key == QLatin1String("past"))
    return draw([](QPainter& p) {
      p.setBrush(QColor(180, 120, 60));
      p.drawRect(QRectF(1.5, 2.5, 10, 12));
      p.setBrush(QColor(192, 192, 192));
      p.drawRect(QRectF(4.5, 1.5, 4, 2));
      sheet(p, QRectF(7.5, 6.5, 7, 8));
    });
  if (key == QLatin1String("lt"))
    return draw([](QPainter& p) {
      for (int y : {3, 6, 9, 12}) p.drawLine(QPointF(1.5, y + 0.5), QPointF(y == 12 ? 8.5 : 10.5, y + 0.5));
      p.setPen(QPen(QColor(0, 0, 160), 1.5));
      p.drawLine(QPointF(13.5, 1), QPointF(13.5, 15));
    });
  return {};
}
}  // namespace

QStringList image_list_keys() {
  return {QStringLiteral("new"),   QStringLiteral("open"), QStringLiteral("save"),
          QStringLiteral("redo"),  QStringLiteral("close"), QStringLiteral("del"),
          QStringLiteral("copy"),  QStringLiteral("past"), QStringLiteral("lt")};
}

QIcon image_list_icon(const QString& key) {
  QPixmap pm = picture(key);
  return pm.isNull() ? QIcon() : QIcon(pm);
}

}  // namespace vimble
