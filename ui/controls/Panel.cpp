/*
 * Sets a one-pixel raised frame and has Qt fill the background.
 */
#include "ui/controls/Panel.h"

namespace ravolk::ui {

Panel::Panel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setAutoFillBackground(true);
}

}  // namespace ravolk::ui
