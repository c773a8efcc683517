// frmDefault's resize rule, as a pure function of twips.
//
// Three equal folder panes stacked from the top above a bottom strip with the
// two buttons. Each step is skipped as a whole when its value is not positive,
// so the window keeps the controls' last geometry for sizes that do not fit.
#pragma once

#include <optional>

namespace ravolk::ui {

struct DefaultLayoutInput {
  double clientWidth = 0;   // W, twips
  double clientHeight = 0;  // H, twips
  int downHeight = 615;     // pnlDown
  int labelHeight = 195;    // lblDriveIn
  int labelLeft = 360;      // lblDriveIn
  int driveHeight = 315;    // dlbDriveIn
  int driveOutHeight = 315; // dlbDriveOut (the text-box row is placed by it)
  int textHeight = 375;     // txbDirInPath
  int okWidth = 1095;       // btnOk
  int okLeft = 3600;        // btnOk's present left (used when step 7 is skipped)
  int cancelWidth = 1095;   // btnCancel
};

struct DefaultPaneRows {
  int top = 50;     // cbxDriveIn, cbxDriveOut, lblDriveIn, lblDriveOut, lblDriveTmp
  int driveTop = 0; // the three drive lists
  int dirTop = 0;   // the three folder lists
  int dirHeight = 0;
  int textTop = 0;  // the three text boxes
};

struct DefaultLayout {
  std::optional<int> paneHeight;    // pnlDefaultIn, pnlDefaultOut, pnlDefaultTmp
  std::optional<int> controlWidth;  // drive lists, folder lists, text boxes, lblDriveTmp
  std::optional<int> labelWidth;    // lblDriveIn, lblDriveOut
  std::optional<DefaultPaneRows> rows;
  std::optional<int> okLeft;
  std::optional<int> cancelLeft;
};

DefaultLayout Default_Layout(const DefaultLayoutInput& in);

}  // namespace ravolk::ui
