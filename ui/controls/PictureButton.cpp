/*
 * Paints a button whose face is a picture built from antialiased strokes. The constructor renders
 * the picture once through drawPicture, and each paint event reuses that pixmap, laying it over
 * the style's button bevel and under the focus frame. Pressed, disabled and focused looks are
 * worked out at each paint.
 */
#include "ui/controls/PictureButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace ravolk::ui {

namespace {

constexpr int kSide = 32;
const QColor kGreen(0, 150, 0);
const QColor kRed(210, 0, 0);
const QColor kCyan(0, 170, 190);

// Joins the points in order as one open path. At least one point is needed, because the first is
// read before the loop tests for the end.
void polyline(QPainter& p, const QColor& colour, qreal width, std::initializer_list<QPointF> points) {
  QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  QPainterPath path;
  auto it = points.begin();
  path.moveTo(*it);
  for (++it; it != points.end(); ++it) path.lineTo(*it);
  p.drawPath(path);
}

void cross(QPainter& p, QPointF centre, qreal half, qreal width) {
  polyline(p, kRed, width, {centre + QPointF(-half, -half), centre + QPointF(half, half)});
  polyline(p, kRed, width, {centre + QPointF(half, -half), centre + QPointF(-half, half)});
}

}  // namespace

// The pictures keep to the middle of the square: the big buttons show about
// 33 x 25 pixels of it, the small ones about 25 x 17.
QPixmap drawPicture(Picture picture) {
  QPixmap pixmap(kSide, kSide);
  // A new pixmap's contents are undefined until it is filled.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (picture) {
    case Picture::ChevronDown:
      polyline(p, kGreen, 4, {{8, 11}, {16, 19}, {24, 11}});
      break;
    case Picture::DoubleChevronDown:
      polyline(p, kGreen, 3.5, {{8, 7}, {16, 14}, {24, 7}});
      polyline(p, kGreen, 3.5, {{8, 16}, {16, 23}, {24, 16}});
      break;
    case Picture::Cross:
      cross(p, {16, 16}, 6, 3.5);
      break;
    case Picture::DoubleCross:
      cross(p, {10, 16}, 4, 2.5);
      cross(p, {22, 16}, 4, 2.5);
      break;
    case Picture::SmallChevronUp:
      polyline(p, kCyan, 2.5, {{11, 19}, {16, 13}, {21, 19}});
      break;
    case Picture::SmallChevronRight:
      polyline(p, kCyan, 2.5, {{13, 11}, {19, 16}, {13, 21}});
      break;
    case Picture::SmallChevronLeft:
      polyline(p, kCyan, 2.5, {{19, 11}, {13, 16}, {19, 21}});
      break;
  }
  return pixmap;
}

PictureButton::PictureButton(Picture picture, QWidget* parent)
    : QAbstractButton(parent), picture_(picture), pixmap_(drawPicture(picture)) {
  setFocusPolicy(Qt::StrongFocus);
}

void PictureButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  option.features = QStyleOptionButton::None;
  option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  painter.drawControl(QStyle::CE_PushButtonBevel, option);

  // The greyed version goes into a local copy, so pixmap_ keeps its colours for when the button is
  // enabled again.
  QPixmap shown = pixmap_;
  if (!isEnabled()) {
    QStyleOption disabled;
    disabled.initFrom(this);
    shown = style()->generatedIconPixmap(QIcon::Disabled, pixmap_, &disabled);
  }
  const int shift = isDown() ? 1 : 0;
  // Centres the picture, with a negative offset when the button is smaller. At 33 x 25 and not
  // pressed, x is 0 and y is -7 / 2 = -3, so the clip below, two pixels inside the edges, shows
  // picture rows 5 to 25 and leaves the bevel uncovered.
  const QPoint topLeft((width() - kSide) / 2 + shift, (height() - kSide) / 2 + shift);
  painter.setClipRect(rect().adjusted(2, 2, -2, -2));
  painter.drawPixmap(topLeft, shown);
  if (hasFocus()) {
    painter.setClipping(false);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(3, 3, -3, -3);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace ravolk::ui
