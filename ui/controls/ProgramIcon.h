// The program's icon: a white box drawn in perspective. One drawing serves the
// window (32 x 32) and the installed icons (PNG at every size, and SVG).
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPixmap>

class QPainter;

namespace ravolk::ui {

QPixmap programIconPixmap();
QIcon programIcon();

// Draws the icon into the square (0, 0, size, size).
void paintProgramIcon(QPainter& painter, int size);
// The same picture as an SVG document.
QByteArray programIconSvg();

}  // namespace ravolk::ui
