/*
 * Computes the name box width and button positions; a step without room leaves its field unset.
 */
#include "ui/dialogs/MkdirLayout.h"

#include "ui/controls/Twips.h"

namespace ravolk::ui {

MkdirLayout Mkdir_Layout(const MkdirLayoutInput& in) {
  MkdirLayout out;
  const double w = in.clientWidth;
  if (in.nameLeft + 120 < w) out.nameWidth = static_cast<int>(roundHalfEven(w - in.nameLeft - 120));
  int okLeft = in.okLeft;
  // At w = 4000: name width 1480, OK left 2785, Cancel left 1570.
  const int g = static_cast<int>(roundHalfEven(w - 120 - in.okWidth));
  if (g > 0) {
    out.okLeft = g;
    okLeft = g;
  }
  const int o = okLeft - 120 - in.cancelWidth;
  if (o > 0) out.cancelLeft = o;
  return out;
}

}  // namespace ravolk::ui
