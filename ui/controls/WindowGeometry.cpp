#include "ui/controls/WindowGeometry.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "ui/controls/Twips.h"

namespace ravolk::ui {

// Left and top are the window's outer corner; width and height its size
// without the window manager's frame, which is not known reliably when a
// window has just been shown. Storing what is set keeps every restart at
// the same size instead of growing it by the frame.
//
// A length that still has the pixels its stored twips gave is reported as
// those twips, so a window that was not moved keeps its keys exactly (100
// stays 100 instead of snapping to the nearest whole pixel, 105).
namespace {

const char* const kPlacedTwips[] = {"ravolkLeftTwips", "ravolkTopTwips", "ravolkWidthTwips",
                                    "ravolkHeightTwips"};

float lengthTwips(const QWidget* window, int index, int pixels, bool horizontal) {
  const QVariant placed = window->property(kPlacedTwips[index]);
  if (placed.isValid()) {
    const double twips = placed.toDouble();
    const int placedPixels =
        horizontal ? twipsToPixelsX(window, twips) : twipsToPixelsY(window, twips);
    if (index >= 2) {  // sizes are never set below one pixel
      if (std::max(1, placedPixels) == pixels) return static_cast<float>(twips);
    } else if (placedPixels == pixels) {
      return static_cast<float>(twips);
    }
  }
  return static_cast<float>(horizontal ? pixelsToTwipsX(window, pixels)
                                       : pixelsToTwipsY(window, pixels));
}

}  // namespace

WindowRect windowRectTwips(const QWidget* window) {
  const QPoint position = window->pos();
  WindowRect rect;
  rect.left = lengthTwips(window, 0, position.x(), true);
  rect.top = lengthTwips(window, 1, position.y(), false);
  rect.width = lengthTwips(window, 2, window->width(), true);
  rect.height = lengthTwips(window, 3, window->height(), false);
  return rect;
}

void setWindowRectTwips(QWidget* window, const WindowRect& rect, const WindowKeys& keys) {
  QPoint position = window->pos();
  if (keys.left) position.setX(twipsToPixelsX(window, rect.left));
  if (keys.top) position.setY(twipsToPixelsY(window, rect.top));
  window->move(position);
  if (keys.left) window->setProperty(kPlacedTwips[0], static_cast<double>(rect.left));
  if (keys.top) window->setProperty(kPlacedTwips[1], static_cast<double>(rect.top));
  if (keys.width) window->setProperty(kPlacedTwips[2], static_cast<double>(rect.width));
  if (keys.height) window->setProperty(kPlacedTwips[3], static_cast<double>(rect.height));

  QSize size = window->size();
  if (keys.width) size.setWidth(std::max(1, twipsToPixelsX(window, rect.width)));
  if (keys.height) size.setHeight(std::max(1, twipsToPixelsY(window, rect.height)));
  window->resize(size);
}

int16_t windowStateCode(const QWidget* window) {
  const Qt::WindowStates state = window->windowState();
  if (state & Qt::WindowMinimized) return 1;
  if (state & Qt::WindowMaximized) return 2;
  return 0;
}

void setWindowStateCode(QWidget* window, int16_t state) {
  switch (state) {
    case 1: window->setWindowState(Qt::WindowMinimized); break;
    case 2: window->setWindowState(Qt::WindowMaximized); break;
    default: window->setWindowState(Qt::WindowNoState); break;
  }
}

}  // namespace ravolk::ui
