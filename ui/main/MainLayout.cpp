/*
 * Turns the client size and the control heights, all in twips, into widths and positions for the
 * main window. The pane width comes first, then the pane height h; each pane shares what h leaves
 * after the fixed heights and gaps equally among its lists. A part whose deciding length is not
 * positive is left unset.
 */
#include "ui/main/MainLayout.h"

#include <cmath>

#include "ui/controls/Twips.h"

namespace ravolk::ui {

// Lengths are computed in 64-bit integers: the same layout as 16-bit ones
// for every size they can hold, and no overflow on a very large screen.
MainLayout MainLayout_Compute(const MainLayoutInput& in) {
  MainLayout out;
  out.w = static_cast<long long>(std::floor(in.clientWidth / 2));
  if (out.w > 0) out.paneWidth = out.w;
  out.cw = out.w - 240;

  out.h = roundHalfEven(in.clientHeight - in.topStripHeight);
  // A client area no taller than the strip leaves nothing for the panes, so their present height
  // is used instead.
  if (out.h <= 0) out.h = roundHalfEven(in.paneHeight);

  if (out.cw > 0) {
    out.controlWidth = out.cw;
    const long long x = out.w - 120 - roundHalfEven(in.btnDirOutCopyWidth);
    if (x > 0) out.btnDirOutCopyLeft = x;
  }

  const double lh = in.lblDirInHeight, dh = in.dlbDriveInHeight, bh = in.btnAllDelHeight;
  // The 350 is seven gaps of 50. With h 4545 and heights 195, 315 and 375, 3310 / 3 gives L =
  // 1103.
  const long long L = roundHalfEven((out.h - 350 - lh - dh - bh) / 3);
  if (L > 0) {
    LeftPaneLayout left;
    left.L = L;
    left.lblDirInTop = 50;
    left.dlbDriveInTop = roundHalfEven(lh + 100);
    left.dlbDirInTop = roundHalfEven(lh + 150 + dh);
    left.lstDirInTop = roundHalfEven(lh + 200 + dh + L);
    left.buttonRowTop = roundHalfEven(lh + 250 + dh + 2 * L);
    left.ltbDirListInTop = roundHalfEven(bh + lh + 300 + dh + 2 * L);
    out.left = left;
  }

  const double lh2 = in.lblDirOutHeight, dh2 = in.dlbDriveOutHeight, th = in.txbDirOutPathHeight;
  // Here six gaps of 50 make 300; h 4545 and heights 195, 315 and 375 give R = 3360 / 2 = 1680.
  const long long R = roundHalfEven((out.h - 300 - lh2 - dh2 - th) / 2);
  if (R > 0) {
    RightPaneLayout right;
    right.R = R;
    right.lblDirOutTop = 50;
    right.dlbDriveOutTop = roundHalfEven(lh2 + 100);
    right.dlbDirOutTop = roundHalfEven(lh2 + 150 + dh2);
    right.txbDirOutPathTop = roundHalfEven(lh2 + 200 + dh2 + R);
    right.lstExecTop = roundHalfEven(lh2 + 250 + dh2 + R + th);
    out.right = right;
  }

  const long long cancelLeft = roundHalfEven(in.clientWidth - 120 - in.btnCancelWidth);
  if (cancelLeft > 0) out.btnCancelLeft = cancelLeft;
  return out;
}

}  // namespace ravolk::ui
