// frmMkdir's resize rule, as a pure function of twips. The dialog's height
// is held at its loaded height by the window itself; this rule places the
// name box and the two buttons along the client width.
#pragma once

#include <optional>

namespace ravolk::ui {

struct MkdirLayoutInput {
  double clientWidth = 0;  // W, twips
  int nameLeft = 2400;     // left of lblMkdirGenDir: where the name box starts
  int okWidth = 1095;      // btnOk
  int okLeft = 3360;       // btnOk's present left (used when its step is skipped)
  int cancelWidth = 1095;  // btnCancel
};

struct MkdirLayout {
  std::optional<int> nameWidth;  // tbxMkdir
  std::optional<int> okLeft;
  std::optional<int> cancelLeft;
};

MkdirLayout Mkdir_Layout(const MkdirLayoutInput& in);

}  // namespace ravolk::ui
