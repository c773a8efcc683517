/*
 * Works out the dialog's new layout from its client size without touching a widget; a result left
 * empty means no change.
 */
#include "ui/dialogs/DefaultLayout.h"

#include <cmath>

#include "ui/controls/Twips.h"

namespace ravolk::ui {

DefaultLayout Default_Layout(const DefaultLayoutInput& in) {
  DefaultLayout out;
  const int w = static_cast<int>(roundHalfEven(in.clientWidth));
  const int cw = w - 240;
  const int ph = static_cast<int>(std::floor((in.clientHeight - in.downHeight) / 3.0));
  if (ph > 0) out.paneHeight = ph;
  if (cw > 0) {
    out.controlWidth = cw;
    const int lw = cw - in.labelLeft;
    if (lw > 0) out.labelWidth = lw;
  }
  // The 250 is five gaps of 50, the last below the text box. With the default heights and ph 2128,
  // dirH is 993, textTop 1703, and the text box ends at 2078.
  const int dirH = ph - 250 - in.labelHeight - in.driveHeight - in.textHeight;
  if (dirH > 0) {
    DefaultPaneRows rows;
    rows.top = 50;
    rows.driveTop = in.labelHeight + 100;
    rows.dirTop = in.labelHeight + 150 + in.driveHeight;
    rows.dirHeight = dirH;
    rows.textTop = in.labelHeight + 200 + in.driveOutHeight + dirH;
    out.rows = rows;
  }
  // Cancel follows the new OK position, or the present one if that step is skipped.
  int okLeft = in.okLeft;
  const int newOkLeft = w - 120 - in.okWidth;
  if (newOkLeft > 0) {
    out.okLeft = newOkLeft;
    okLeft = newOkLeft;
  }
  const int cancelLeft = okLeft - 120 - in.cancelWidth;
  if (cancelLeft > 0) out.cancelLeft = cancelLeft;
  return out;
}

}  // namespace ravolk::ui
