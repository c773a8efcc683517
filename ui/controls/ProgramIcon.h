// The program's icon: a white box drawn in perspective, 32 x 32.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace ravolk::ui {

QPixmap programIconPixmap();
QIcon programIcon();

}  // namespace ravolk::ui
