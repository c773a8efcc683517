#include "ui/controls/ProgramIcon.h"

#include <QPainter>
#include <QPolygonF>

#include <array>

namespace ravolk::ui {

namespace {

// The picture on a 32-unit square: front face, top face and right face of a
// box seen from above right, outlined in dark grey.
constexpr double kDesignSize = 32;
constexpr double kOutlineWidth = 1.2;
const QColor kOutline(40, 40, 40);

struct Face {
  QPolygonF corners;
  QColor fill;
};

const std::array<Face, 3>& faces() {
  static const std::array<Face, 3> list = {{
      {QPolygonF({{4, 12}, {22, 12}, {22, 29}, {4, 29}}), QColor(255, 255, 255)},
      {QPolygonF({{4, 12}, {12, 4}, {29, 4}, {22, 12}}), QColor(236, 236, 236)},
      {QPolygonF({{22, 12}, {29, 4}, {29, 21}, {22, 29}}), QColor(205, 205, 205)},
  }};
  return list;
}

}  // namespace

void paintProgramIcon(QPainter& p, int size) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / kDesignSize, size / kDesignSize);
  p.setPen(QPen(kOutline, kOutlineWidth));  // Qt's default bevelled corners
  for (const Face& face : faces()) {
    p.setBrush(face.fill);
    p.drawPolygon(face.corners);
  }
  p.restore();
}

QByteArray programIconSvg() {
  QByteArray svg = QByteArrayLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
      "viewBox=\"0 0 32 32\">\n");
  svg += "  <g stroke=\"" + kOutline.name().toLatin1() + "\" stroke-width=\"" +
         QByteArray::number(kOutlineWidth) + "\" stroke-linejoin=\"bevel\">\n";
  for (const Face& face : faces()) {
    QByteArray points;
    for (const QPointF& corner : face.corners) {
      if (!points.isEmpty()) points += ' ';
      points += QByteArray::number(corner.x()) + ',' + QByteArray::number(corner.y());
    }
    svg += "    <polygon points=\"" + points + "\" fill=\"" + face.fill.name().toLatin1() +
           "\"/>\n";
  }
  svg += "  </g>\n</svg>\n";
  return svg;
}

namespace {

QPixmap drawnPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  paintProgramIcon(p, size);
  return pixmap;
}

}  // namespace

QPixmap programIconPixmap() { return drawnPixmap(32); }

// Drawn at each size the window system asks for most, rather than scaled.
QIcon programIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) icon.addPixmap(drawnPixmap(size));
  return icon;
}

}  // namespace ravolk::ui
