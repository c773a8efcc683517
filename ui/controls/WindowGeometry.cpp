#include "ui/controls/WindowGeometry.h"

#include <QWidget>
#include <algorithm>

#include "ui/controls/Twips.h"

namespace ravolk::ui {

WindowRect windowRectTwips(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  WindowRect rect;
  rect.left = static_cast<float>(pixelsToTwipsX(window, frame.x()));
  rect.top = static_cast<float>(pixelsToTwipsY(window, frame.y()));
  rect.width = static_cast<float>(pixelsToTwipsX(window, frame.width()));
  rect.height = static_cast<float>(pixelsToTwipsY(window, frame.height()));
  return rect;
}

void setWindowRectTwips(QWidget* window, const WindowRect& rect, const WindowKeys& keys) {
  // The frame around the client area (title bar, borders) is the window
  // manager's; the stored lengths include it.
  const QRect frame = window->frameGeometry();
  const QRect inner = window->geometry();
  const int extraWidth = frame.width() - inner.width();
  const int extraHeight = frame.height() - inner.height();

  QPoint position = frame.topLeft();
  if (keys.left) position.setX(twipsToPixelsX(window, rect.left));
  if (keys.top) position.setY(twipsToPixelsY(window, rect.top));
  window->move(position);

  QSize size = inner.size();
  if (keys.width) size.setWidth(std::max(1, twipsToPixelsX(window, rect.width) - extraWidth));
  if (keys.height) size.setHeight(std::max(1, twipsToPixelsY(window, rect.height) - extraHeight));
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
