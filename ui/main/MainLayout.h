// The main window's layout rule, in twips: from the client area's size and
// the heights the font gives the labels, drive lists, text field and
// buttons, the widths of the panes and the places of the controls.
//
// A value that is not positive is not applied (the optional stays empty):
// the controls it would have moved keep their last places, so a minimised
// or very small window never scrambles the layout.
#pragma once

#include <optional>

namespace ravolk::ui {

struct MainLayoutInput {
  double clientWidth = 0;       // SW
  double clientHeight = 0;      // SH
  double topStripHeight = 630;  // pnlMainDown
  double paneHeight = 0;        // present height of pnlMainLeft
  double lblDirInHeight = 0;    // lh
  double dlbDriveInHeight = 0;  // dh
  double btnAllDelHeight = 0;   // bh
  double lblDirOutHeight = 0;   // lh2
  double dlbDriveOutHeight = 0; // dh2
  double txbDirOutPathHeight = 0;  // th
  double btnDirOutCopyWidth = 0;
  double btnCancelWidth = 0;
};

struct LeftPaneLayout {
  long long L = 0;  // height of each of the three lists
  long long lblDirInTop = 0;
  long long dlbDriveInTop = 0;
  long long dlbDirInTop = 0;
  long long lstDirInTop = 0;
  long long buttonRowTop = 0;  // btnOneAdd, btnAllAdd, btnOneDel, btnAllDel, btnDirCopy
  long long ltbDirListInTop = 0;
};

struct RightPaneLayout {
  long long R = 0;  // height of the output folder list and of the run log
  long long lblDirOutTop = 0;
  long long dlbDriveOutTop = 0;
  long long dlbDirOutTop = 0;
  long long txbDirOutPathTop = 0;
  long long lstExecTop = 0;
};

struct MainLayout {
  long long w = 0;   // width of each pane
  long long cw = 0;  // width of the controls in both panes
  long long h = 0;   // height of the panes
  std::optional<long long> paneWidth;         // pnlMainLeft, pnlMainRight
  std::optional<long long> controlWidth;      // the ten controls of both panes
  std::optional<long long> btnDirOutCopyLeft; // also btnDirCopy's left
  std::optional<LeftPaneLayout> left;
  std::optional<RightPaneLayout> right;
  std::optional<long long> btnCancelLeft;
};

MainLayout MainLayout_Compute(const MainLayoutInput& in);

}  // namespace ravolk::ui
