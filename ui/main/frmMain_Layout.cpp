// Layout on resizing, the user's font, and the font menu.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "ui/controls/DriveList.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/FontDialog.h"
#include "ui/controls/FontRule.h"
#include "ui/controls/MessageBoxes.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PictureButton.h"
#include "ui/controls/Twips.h"
#include "ui/main/MainLayout.h"
#include "ui/main/frmMain.h"

namespace ravolk::ui {

namespace {

// Qt sizes and places widgets in pixels, while the layout is worked out in twips. These helpers
// convert at that border, for the resolution of the widget passed in. Each setter changes one
// coordinate or extent and puts the current value back for the other, so a widget's top and height
// can be set in either order.
double heightTwips(const QWidget* w) { return pixelsToTwipsY(w, w->height()); }
double widthTwips(const QWidget* w) { return pixelsToTwipsX(w, w->width()); }

void setWidthTwips(QWidget* w, long long twips) { w->resize(twipsToPixelsX(w, twips), w->height()); }
void setLeftTwips(QWidget* w, long long twips) { w->move(twipsToPixelsX(w, twips), w->y()); }
void setTopTwips(QWidget* w, long long twips) { w->move(w->x(), twipsToPixelsY(w, twips)); }
void setHeightTwips(QWidget* w, long long twips) { w->resize(w->width(), twipsToPixelsY(w, twips)); }

// The settings hold bold and italic as numbers; any non-zero value counts as set.
UserFont userFontOf(const Settings& s) {
  return UserFont{QString::fromStdString(s.Font_Name), s.Font_Size, s.Font_Bold != 0,
                  s.Font_Italic != 0};
}

}  // namespace

// Measures the widgets, has MainLayout_Compute work out the positions, then applies them. Each
// optional part of the result that is absent leaves its controls as they are.
void frmMain::Form_Resize() {
  QWidget* client = centralWidget();
  MainLayoutInput in;
  in.clientWidth = pixelsToTwipsX(client, client->width());
  in.clientHeight = pixelsToTwipsY(client, client->height());
  in.topStripHeight = heightTwips(pnlMainDown);
  in.paneHeight = heightTwips(pnlMainLeft);
  in.lblDirInHeight = heightTwips(lblDirIn);
  in.dlbDriveInHeight = heightTwips(dlbDriveIn);
  in.btnAllDelHeight = heightTwips(btnAllDel);
  in.lblDirOutHeight = heightTwips(lblDirOut);
  in.dlbDriveOutHeight = heightTwips(dlbDriveOut);
  in.txbDirOutPathHeight = heightTwips(txbDirOutPath);
  in.btnDirOutCopyWidth = widthTwips(btnDirOutCopy);
  in.btnCancelWidth = widthTwips(btnCancel);
  const MainLayout out = MainLayout_Compute(in);

  // The panels are aligned: the top strip spans the client area, the panes
  // fill the height below it.
  pnlMainDown->resize(client->width(), pnlMainDown->height());
  const int paneTop = pnlMainDown->height();
  const int paneHeight = client->height() - paneTop;
  // With a client area no taller than the top strip, nothing is left for the panes and they keep
  // their geometry. A client height of 300 and a strip of 40 give panes from 40 down, 260 high.
  if (paneHeight > 0) {
    pnlMainLeft->setGeometry(0, paneTop, pnlMainLeft->width(), paneHeight);
    pnlMainRight->setGeometry(pnlMainLeft->width(), paneTop, pnlMainRight->width(), paneHeight);
  }
  if (out.paneWidth) {
    // Converted once and used for both widths and for the right pane's left edge, so rounding
    // cannot open a gap: at 300 pixels the left pane covers 0 to 299 and the right one starts at
    // 300.
    const int w = twipsToPixelsX(client, *out.paneWidth);
    pnlMainLeft->setGeometry(0, pnlMainLeft->y(), w, pnlMainLeft->height());
    pnlMainRight->setGeometry(w, pnlMainRight->y(), w, pnlMainRight->height());
  }
  if (out.controlWidth) {
    for (QWidget* w : std::initializer_list<QWidget*>{lblDirIn, dlbDriveIn, dlbDirIn, lstDirIn,
                                                      ltbDirListIn, lblDirOut, dlbDriveOut,
                                                      dlbDirOut, txbDirOutPath, lstExec}) {
      setWidthTwips(w, *out.controlWidth);
    }
  }
  if (out.btnDirOutCopyLeft) {
    setLeftTwips(btnDirOutCopy, *out.btnDirOutCopyLeft);
    // Takes the pixel position just set, so the two copy buttons line up exactly; only its own
    // height in the pane is kept.
    btnDirCopy->move(btnDirOutCopy->x(), btnDirCopy->y());
  }
  if (out.left) {
    const LeftPaneLayout& l = *out.left;
    setTopTwips(lblDirIn, l.lblDirInTop);
    setTopTwips(dlbDriveIn, l.dlbDriveInTop);
    setTopTwips(dlbDirIn, l.dlbDirInTop);
    setHeightTwips(dlbDirIn, l.L);
    setTopTwips(lstDirIn, l.lstDirInTop);
    setHeightTwips(lstDirIn, l.L);
    setTopTwips(btnOneAdd, l.buttonRowTop);
    // The rest of the row copies the first button's pixel position instead of converting again.
    for (QWidget* b : std::initializer_list<QWidget*>{btnAllAdd, btnOneDel, btnAllDel, btnDirCopy}) {
      b->move(b->x(), btnOneAdd->y());
    }
    setTopTwips(ltbDirListIn, l.ltbDirListInTop);
    setHeightTwips(ltbDirListIn, l.L);
  }
  if (out.right) {
    const RightPaneLayout& r = *out.right;
    setTopTwips(lblDirOut, r.lblDirOutTop);
    setTopTwips(dlbDriveOut, r.dlbDriveOutTop);
    setTopTwips(dlbDirOut, r.dlbDirOutTop);
    setHeightTwips(dlbDirOut, r.R);
    setTopTwips(txbDirOutPath, r.txbDirOutPathTop);
    setTopTwips(lstExec, r.lstExecTop);
    setHeightTwips(lstExec, r.R);
  }
  if (out.btnCancelLeft) setLeftTwips(btnCancel, *out.btnCancelLeft);
}

// Fonts come first, then the heights that depend on them, then the layout. The window is hidden
// meanwhile, so the steps in between don't show, and it is always visible on return.
void frmMain::ApplyFont() {
  hide();
  const UserFont font = userFontOf(module_.Settings);
  for (QWidget* w : std::initializer_list<QWidget*>{
           this, pnlMainLeft, lblDirIn, dlbDriveIn, dlbDirIn, ltbDirListIn, pnlMainRight,
           lblDirOut, dlbDriveOut, dlbDirOut, txbDirOutPath, lstExec, lstDirIn, pnlMainDown,
           btnCancel, btnOk}) {
    applyUserFont(w, font);
  }
  // Labels and drive lists take the height their font needs; the path field
  // keeps at least its design height.
  for (QLabel* label : {lblDirIn, lblDirOut}) {
    // The width only grows here: 200 with a hint of 180 stays 200, with a hint of 240 it becomes
    // 240. The height follows the hint both ways.
    label->resize(std::max(label->width(), label->sizeHint().width()), label->sizeHint().height());
  }
  for (DriveList* drive : {dlbDriveIn, dlbDriveOut}) {
    drive->resize(drive->width(), drive->sizeHint().height());
  }
  // At 15 twips to the pixel, 375 twips make 25 pixels: a hint of 22 gives 25, a hint of 31 gives
  // 31.
  txbDirOutPath->resize(txbDirOutPath->width(),
                        std::max(twipsToPixelsY(txbDirOutPath, 375), txbDirOutPath->sizeHint().height()));
  // Has to follow the resizing above, because it reads these heights as input for placing the
  // lists.
  Form_Resize();
  show();
}

// Only stores the choice; the main window keeps its present font, as the closing message tells the
// user.
void frmMain::mnuFont_Click() {
  Settings& s = module_.Settings;
  const UserFont chosen = FontDialog::choose(this, userFontOf(s));
  // Bold and italic are compared as truth values, so a stored non-zero number other than kTrue
  // does not pass for a change.
  const bool changed = chosen.size != s.Font_Size ||
                       chosen.name.toStdString() != s.Font_Name ||
                       chosen.italic != (s.Font_Italic != 0) || chosen.bold != (s.Font_Bold != 0);
  if (!changed) return;
  s.Font_Name = chosen.name.toStdString();
  s.Font_Size = static_cast<int16_t>(chosen.size);
  s.Font_Bold = chosen.bold ? kTrue : kFalse;
  s.Font_Italic = chosen.italic ? kTrue : kFalse;
  // Done after the settings are written, so a dialog opened later finds the new font in them.
  for (DialogId id : {DialogId::Default, DialogId::Option, DialogId::About, DialogId::Mkdir}) {
    dialogs_->unload(id);
  }
  showMessage(this, QStringLiteral("メインフォームのフォントは次回より変更します。"));
}

}  // namespace ravolk::ui
