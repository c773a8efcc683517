// The main window's layout rule, in twips.
#include <gtest/gtest.h>

#include "ui/main/MainLayout.h"

namespace ravolk::ui {
namespace {

// The design font's heights: labels 195, drive lists 315, buttons and the
// path field 375; btnDirOutCopy 375 wide, btnCancel 1200.
MainLayoutInput designInput(double width, double height) {
  MainLayoutInput in;
  in.clientWidth = width;
  in.clientHeight = height;
  in.topStripHeight = 630;
  in.paneHeight = 4545;
  in.lblDirInHeight = 195;
  in.dlbDriveInHeight = 315;
  in.btnAllDelHeight = 375;
  in.lblDirOutHeight = 195;
  in.dlbDriveOutHeight = 315;
  in.txbDirOutPathHeight = 375;
  in.btnDirOutCopyWidth = 375;
  in.btnCancelWidth = 1200;
  return in;
}

TEST(MainLayout, DesignSizeGivesThePanesAndListsTheirDesignedLengths) {
  const MainLayout out = MainLayout_Compute(designInput(6075, 5175));
  EXPECT_EQ(out.w, 3037);
  EXPECT_EQ(out.cw, 2797);
  EXPECT_EQ(out.h, 4545);
  ASSERT_TRUE(out.paneWidth && out.controlWidth && out.left && out.right);
  EXPECT_EQ(*out.paneWidth, 3037);
  EXPECT_EQ(*out.controlWidth, 2797);
  EXPECT_EQ(out.left->L, 1103);   // 3310 / 3
  EXPECT_EQ(out.right->R, 1680);  // 3360 / 2

  EXPECT_EQ(out.left->lblDirInTop, 50);
  EXPECT_EQ(out.left->dlbDriveInTop, 295);
  EXPECT_EQ(out.left->dlbDirInTop, 660);
  EXPECT_EQ(out.left->lstDirInTop, 1813);
  EXPECT_EQ(out.left->buttonRowTop, 2966);
  EXPECT_EQ(out.left->ltbDirListInTop, 3391);
  EXPECT_EQ(out.right->lblDirOutTop, 50);
  EXPECT_EQ(out.right->dlbDriveOutTop, 295);
  EXPECT_EQ(out.right->dlbDirOutTop, 660);
  EXPECT_EQ(out.right->txbDirOutPathTop, 2390);
  EXPECT_EQ(out.right->lstExecTop, 2815);

  ASSERT_TRUE(out.btnDirOutCopyLeft && out.btnCancelLeft);
  EXPECT_EQ(*out.btnDirOutCopyLeft, 2542);  // 120 from the left pane's right edge
  EXPECT_EQ(*out.btnCancelLeft, 4755);      // 120 from the window's right edge
}

TEST(MainLayout, RowsFillThePaneWithGapsOf50) {
  for (double height : {5175.0, 6000.0, 9999.0, 20000.0}) {
    const MainLayout out = MainLayout_Compute(designInput(8000, height));
    ASSERT_TRUE(out.left && out.right);
    // Bottom of the last list is 50 above the pane's bottom, give or take
    // the rounding of L and R.
    const long long leftBottom = out.left->ltbDirListInTop + out.left->L;
    const long long rightBottom = out.right->lstExecTop + out.right->R;
    EXPECT_NEAR(static_cast<double>(leftBottom), out.h - 50, 2) << height;
    EXPECT_NEAR(static_cast<double>(rightBottom), out.h - 50, 1) << height;
  }
}

TEST(MainLayout, WholeNumbersRoundToTheEvenOneOnATie) {
  struct Case { double clientHeight; long long R; };
  // R = (h - 300 - 195 - 315 - 375) / 2 with h = SH - 630.
  for (const Case c : {Case{5176, 1680}, Case{5178, 1682}, Case{5177, 1681}}) {
    EXPECT_EQ(MainLayout_Compute(designInput(6075, c.clientHeight)).right->R, c.R)
        << c.clientHeight;
  }
  EXPECT_EQ(MainLayout_Compute(designInput(6075, 5175.5)).h, 4546);  // 4545.5 to even
  EXPECT_EQ(MainLayout_Compute(designInput(6075, 5174.5)).h, 4544);  // 4544.5 to even
}

TEST(MainLayout, OddWidthLeavesOneTwipAtTheRight) {
  const MainLayout out = MainLayout_Compute(designInput(6075, 5175));
  EXPECT_EQ(2 * *out.paneWidth, 6074);
  EXPECT_EQ(MainLayout_Compute(designInput(6076, 5175)).w, 3038);
}

TEST(MainLayout, MinimisedWindowKeepsThePanesHeight) {
  const MainLayout normal = MainLayout_Compute(designInput(6075, 5175));
  const MainLayout minimised = MainLayout_Compute(designInput(6075, 0));
  EXPECT_EQ(minimised.h, 4545);  // the pane's present height
  ASSERT_TRUE(minimised.left && minimised.right);
  EXPECT_EQ(minimised.left->L, normal.left->L);
  EXPECT_EQ(minimised.right->R, normal.right->R);
}

TEST(MainLayout, StepsWithoutPositiveValuesAreSkipped) {
  // Too narrow: no widths, no right-aligned buttons.
  MainLayout narrow = MainLayout_Compute(designInput(400, 5175));
  EXPECT_EQ(narrow.w, 200);
  EXPECT_TRUE(narrow.paneWidth);
  EXPECT_FALSE(narrow.controlWidth);
  EXPECT_FALSE(narrow.btnDirOutCopyLeft);
  EXPECT_FALSE(narrow.btnCancelLeft);
  EXPECT_TRUE(narrow.left);  // the height is fine

  // Wide enough for the controls but not for btnDirOutCopy.
  MainLayout slim = MainLayout_Compute(designInput(960, 5175));  // w 480: 480 - 120 - 375 < 0
  EXPECT_TRUE(slim.controlWidth);
  EXPECT_FALSE(slim.btnDirOutCopyLeft);

  // Too low: neither pane's rows move.
  // Too low for the left pane's three lists: L = (1200 - 1235) / 3 < 0,
  // while the right pane still fits: R = (1200 - 1185) / 2 = 7.5 -> 8.
  MainLayout low = MainLayout_Compute(designInput(6075, 1830));
  EXPECT_EQ(low.h, 1200);
  EXPECT_FALSE(low.left);
  ASSERT_TRUE(low.right);
  EXPECT_EQ(low.right->R, 8);
  EXPECT_FALSE(MainLayout_Compute(designInput(6075, 1800)).right);
}

TEST(MainLayout, LargeScreensFitInWideIntegers) {
  const MainLayout out = MainLayout_Compute(designInput(100000, 60000));
  EXPECT_EQ(out.w, 50000);
  EXPECT_EQ(*out.btnCancelLeft, 100000 - 120 - 1200);
  EXPECT_EQ(out.left->L, 19378);  // 58135 / 3
}

}  // namespace
}  // namespace ravolk::ui
