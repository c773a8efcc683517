#include "ui/controls/WindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "ui/controls/Twips.h"

namespace ravolk::ui {

// Left and top are the window's outer corner (its frame's), width and height
// its size without the frame. The position is set before the window exists
// on the screen, so the window manager places the frame there, and read back
// from the frame: what is saved is what was restored.
//
// A window that still stands where its stored lengths put it reports those
// lengths, so an unmoved window writes back exactly what it read: 100 stays
// 100 instead of snapping to a whole pixel, and a position corrected to keep
// the window on a screen does not replace the stored one.
namespace {

const char* const kPlacedTwips[] = {"ravolkLeftTwips", "ravolkTopTwips", "ravolkWidthTwips",
                                    "ravolkHeightTwips"};
const char* const kPlacedPixels[] = {"ravolkLeftPixels", "ravolkTopPixels", "ravolkWidthPixels",
                                     "ravolkHeightPixels"};

// The strip at the frame's top that must stay on a screen so the window can
// still be dragged by its title bar.
constexpr int kTitleBarPixels = 30;
constexpr int kTitleBarMinimumWidth = 100;
constexpr QSize kUnknownFrame{16, 40};

float lengthTwips(const QWidget* window, int index, int pixels, bool horizontal) {
  const QVariant twips = window->property(kPlacedTwips[index]);
  const QVariant placed = window->property(kPlacedPixels[index]);
  if (twips.isValid() && placed.isValid() && placed.toInt() == pixels)
    return static_cast<float>(twips.toDouble());
  return static_cast<float>(horizontal ? pixelsToTwipsX(window, pixels)
                                       : pixelsToTwipsY(window, pixels));
}

QScreen* screenShowing(const QRect& titleBar) {
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect visible = titleBar & screen->availableGeometry();
    if (visible.height() == titleBar.height() &&
        visible.width() >= std::min(titleBar.width(), kTitleBarMinimumWidth))
      return screen;
  }
  return nullptr;
}

// The window's frame position and client size, moved and shrunk as little as
// needed to keep its title bar on a screen and its size within that screen.
QRect keptOnScreen(const QWidget* window, QPoint position, QSize size) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  int frameWidth = frame.width() - client.width();
  int frameHeight = frame.height() - client.height();
  if (frameWidth == 0 && frameHeight == 0) {
    // Not framed yet: leave room for a usual frame and title bar.
    frameWidth = kUnknownFrame.width();
    frameHeight = kUnknownFrame.height();
  }

  QScreen* screen = screenShowing(QRect(position, QSize(size.width() + frameWidth, kTitleBarPixels)));
  const bool titleBarShown = screen != nullptr;
  if (!screen) screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return QRect(position, size);
  const QRect area = screen->availableGeometry();

  size.setWidth(std::min(size.width(), std::max(1, area.width() - frameWidth)));
  size.setHeight(std::min(size.height(), std::max(1, area.height() - frameHeight)));
  if (!titleBarShown) {
    const int right = std::max(area.left(), area.right() + 1 - size.width() - frameWidth);
    const int bottom = std::max(area.top(), area.bottom() + 1 - size.height() - frameHeight);
    position.setX(std::clamp(position.x(), area.left(), right));
    position.setY(std::clamp(position.y(), area.top(), bottom));
  }
  return QRect(position, size);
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
  QSize size = window->size();
  if (keys.width) size.setWidth(std::max(1, twipsToPixelsX(window, rect.width)));
  if (keys.height) size.setHeight(std::max(1, twipsToPixelsY(window, rect.height)));

  const QRect placed = keptOnScreen(window, position, size);
  window->move(placed.topLeft());
  window->resize(placed.size());

  const bool stored[] = {keys.left != nullptr, keys.top != nullptr, keys.width != nullptr,
                         keys.height != nullptr};
  const float twips[] = {rect.left, rect.top, rect.width, rect.height};
  const int pixels[] = {placed.x(), placed.y(), placed.width(), placed.height()};
  for (int i = 0; i < 4; ++i) {
    if (!stored[i]) continue;
    window->setProperty(kPlacedTwips[i], static_cast<double>(twips[i]));
    window->setProperty(kPlacedPixels[i], pixels[i]);
  }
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
