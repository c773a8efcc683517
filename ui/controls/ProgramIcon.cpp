#include "ui/controls/ProgramIcon.h"

#include <QPainter>
#include <QPolygonF>

namespace ravolk::ui {

QPixmap programIconPixmap() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.2));
  // Front face, top face and right face of a box seen from above right.
  const QPolygonF front({{4, 12}, {22, 12}, {22, 29}, {4, 29}});
  const QPolygonF top({{4, 12}, {12, 4}, {29, 4}, {22, 12}});
  const QPolygonF side({{22, 12}, {29, 4}, {29, 21}, {22, 29}});
  p.setBrush(QColor(255, 255, 255));
  p.drawPolygon(front);
  p.setBrush(QColor(236, 236, 236));
  p.drawPolygon(top);
  p.setBrush(QColor(205, 205, 205));
  p.drawPolygon(side);
  return pixmap;
}

QIcon programIcon() { return QIcon(programIconPixmap()); }

}  // namespace ravolk::ui
