// A window's position and size in twips, as its settings keys keep them:
// left and top of its outer corner, and its width and height.
#pragma once

#include <cstdint>

#include "settings/WindowKeys.h"

class QWidget;

namespace ravolk::ui {

WindowRect windowRectTwips(const QWidget* window);
// Sets only the lengths the window's keys store (nullptr keys are left alone).
void setWindowRectTwips(QWidget* window, const WindowRect& rect, const WindowKeys& keys);

// Window state as stored: 0 normal, 1 minimised, 2 maximised.
int16_t windowStateCode(const QWidget* window);
void setWindowStateCode(QWidget* window, int16_t state);

}  // namespace ravolk::ui
