#include "ui/controls/WindowGeometry.h"

#include <QWidget>
#include <algorithm>

#include "ui/controls/Twips.h"

namespace ravolk::ui {

// Left and top are the window's outer corner; width and height its size
// without the window manager's frame, which is not known reliably when a
// window has just been shown. Storing what is set keeps every restart at
// the same size instead of growing it by the frame.
WindowRect windowRectTwips(const QWidget* window) {
  const QPoint position = window->pos();
  WindowRect rect;
  rect.left = static_cast<float>(pixelsToTwipsX(window, position.x()));
  rect.top = static_cast<float>(pixelsToTwipsY(window, position.y()));
  rect.width = static_cast<float>(pixelsToTwipsX(window, window->width()));
  rect.height = static_cast<float>(pixelsToTwipsY(window, window->height()));
  return rect;
}

void setWindowRectTwips(QWidget* window, const WindowRect& rect, const WindowKeys& keys) {
  QPoint position = window->pos();
  if (keys.left) position.setX(twipsToPixelsX(window, rect.left));
  if (keys.top) position.setY(twipsToPixelsY(window, rect.top));
  window->move(position);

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
