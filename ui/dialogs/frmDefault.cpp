/*
 * Lets the user choose three folders, each in a pane of a drive list, a folder list and a
 * read-only path box. The panes share their code: a Pane holds references to one set of public
 * controls, and the signal handlers receive the pane they act on. A drive change moves the folder
 * list, and a folder change rewrites the path box. Form_Activate loads the panes from the
 * settings, user changes raise SettingChanged, and only btnOK_Click writes back. Form_Resize takes
 * its measures from Default_Layout.
 */
#include "ui/dialogs/frmDefault.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "engine/PathUtils.h"
#include "platform/DriveMap.h"
#include "settings/Settings.h"
#include "ui/controls/DriveList.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/Panel.h"
#include "ui/dialogs/DefaultLayout.h"

namespace ravolk::ui {
namespace {

// Captions of the three panes' labels.
const QString kInCaption = QStringLiteral("圧縮ﾌｫﾙﾀﾞ初期値");
const QString kOutCaption = QStringLiteral("圧縮ﾌｧｲﾙ格納ﾌｫﾙﾀﾞ初期値");
const QString kTmpCaption = QStringLiteral("ﾃﾝﾎﾟﾗﾘﾌｫﾙﾀﾞ");

QString currentDirectory() {
  return QString::fromStdString(platform::DriveMap::instance().currentDirectory());
}

}  // namespace

// The panes bind to pointer members that are still unset; buildPane fills them, so a pane's
// controls may be used only after its buildPane call. The temporary pane's check is the exception:
// noCheck_ is declared before the panes and is already null.
frmDefault::frmDefault(QWidget* parent, Settings& settings, platform::SettingsStore& store)
    : DialogWindow(parent, 11000, store, kDefaultWindowKeys),
      settings_(settings),
      in_{pnlDefaultIn, cbxDriveIn, lblDriveIn, dlbDriveIn, dlbDirIn, txbDirInPath, kInCaption,
          false},
      out_{pnlDefaultOut, cbxDriveOut, lblDriveOut, dlbDriveOut, dlbDirOut, txbDirOutPath,
           kOutCaption, true},
      tmp_{pnlDefaultTmp, noCheck_, lblDriveTmp, dlbDriveTmp, dlbDirTmp, txbDirTmpPath,
           kTmpCaption, true} {
  setWindowTitle(QStringLiteral("Default"));
  resize(px(4815), py(6060));

  buildPane(in_, true, 360, 1710, 120);
  buildPane(out_, true, 360, 2520, 120);
  buildPane(tmp_, false, 120, 2535, 100);
  // Three panes of 1815 twips put the button strip at 5445; its 615 twips complete the window's
  // 6060.
  placeTwips(pnlDefaultIn, 0, 0, 4815, 1815);
  placeTwips(pnlDefaultOut, 0, 1815, 4815, 1815);
  placeTwips(pnlDefaultTmp, 0, 3630, 4815, 1815);

  pnlDown = new Panel(this);
  placeTwips(pnlDown, 0, 5445, 4815, 615);
  btnOk = makeButton(pnlDown, QStringLiteral("設定"));
  placeTwips(btnOk, 3600, 120, 1095, 375);
  btnCancel = makeButton(pnlDown, QStringLiteral("ｷｬﾝｾﾙ"));
  placeTwips(btnCancel, 2400, 120, 1095, 375);
  // Only Esc gets a button. Enter has its own meaning in the lists, where it opens a folder or
  // moves the focus, so no default button is set for it.
  setEscapeButton(btnCancel);

  // The check boxes have no caption and keep the design font.
  QFont checkFont = designFont();
  checkFont.setBold(false);
  checkFont.setItalic(false);
  cbxDriveIn->setFont(checkFont);
  cbxDriveOut->setFont(checkFont);

  QWidget* const tabOrder[] = {dlbDriveIn,   dlbDirIn,      dlbDriveOut,   dlbDirOut, dlbDriveTmp,
                               dlbDirTmp,    btnOk,         btnCancel,     txbDirInPath,
                               txbDirOutPath, txbDirTmpPath, cbxDriveIn,    cbxDriveOut};
  // Links neighbours in pairs, so the array order is the tab order; a new control belongs at its
  // place in the array.
  for (size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  // The lambdas keep the address of a Pane member, which stays valid because the panes live as
  // long as the dialog that receives the signals.
  for (Pane* pane : {&in_, &out_, &tmp_}) {
    if (pane->check)
      connect(pane->check, &QCheckBox::stateChanged, this, [this, pane] { cbxDrive_Click(*pane); });
    connect(pane->drive, &DriveList::changed, this, [this, pane] { dlbDrive_Change(*pane); });
    connect(pane->drive, &DriveList::keyPressed, this,
            [this, pane](int key) { dlbDrive_KeyPress(*pane, key); });
    connect(pane->folder, &FolderList::changed, this, [this, pane] { dlbDir_Change(*pane); });
    connect(pane->folder, &FolderList::keyPressed, this,
            [this, pane](int key) { dlbDir_KeyPress(*pane, key); });
  }
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOK_Click(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });

  Form_Load();
}

void frmDefault::buildPane(Pane& pane, bool withCheck, int labelLeft, int labelWidth,
                           int labelTop) {
  pane.panel = new Panel(this);
  if (withCheck) {
    pane.check = new QCheckBox(pane.panel);
    placeTwips(pane.check, 120, 100, 255, 210);
  }
  pane.label = new QLabel(pane.panel);
  placeTwips(pane.label, labelLeft, labelTop, labelWidth, 195);
  pane.drive = new DriveList(pane.panel);
  placeTwips(pane.drive, 120, 360, 4575, 315);
  pane.folder = new FolderList(pane.panel);
  placeTwips(pane.folder, 120, 720, 4575, 480);
  pane.text = new QLineEdit(pane.panel);
  // The box only mirrors the folder list; a folder is chosen through the lists.
  pane.text->setReadOnly(true);
  placeTwips(pane.text, 120, 1320, 4575, 375);
}

void frmDefault::Form_Load() {
  const UserFont font = userFont(settings_);
  applyUserFont(this, font);
  for (Panel* panel : {pnlDefaultIn, pnlDefaultOut, pnlDefaultTmp, pnlDown})
    applyUserFont(panel, font);
  for (QWidget* w : std::initializer_list<QWidget*>{lblDriveIn, lblDriveOut, lblDriveTmp})
    applyUserFont(w, font);
  for (QWidget* w : std::initializer_list<QWidget*>{dlbDriveIn, dlbDriveOut, dlbDriveTmp, dlbDirIn,
                                                    dlbDirOut, dlbDirTmp, txbDirInPath,
                                                    txbDirOutPath, txbDirTmpPath, btnOk, btnCancel})
    applyUserFont(w, font);
  // The font decides the rows' heights that the resize rule reads: a label
  // one text line high, the drive lists and text boxes as tall as they need.
  for (Pane* pane : {&in_, &out_, &tmp_}) {
    pane->label->resize(pane->label->width(),
                        std::max(py(195), pane->label->fontMetrics().height()));
    pane->drive->resize(pane->drive->width(), std::max(py(315), pane->drive->sizeHint().height()));
    pane->text->resize(pane->text->width(), std::max(py(375), pane->text->sizeHint().height()));
  }

  // Comes after the heights are set, because Form_Resize, which follows a change of size, reads
  // them.
  restoreGeometryKeys();

  lblDriveIn->setText(kInCaption);
  // Uses the drive selected at this point; dlbDrive_Change renews the text when Form_Activate or
  // the user selects another.
  setFreeSpaceLabel(out_);
  setFreeSpaceLabel(tmp_);
}

void frmDefault::setFreeSpaceLabel(Pane& pane) {
  pane.label->setText(pane.caption +
                      QString::fromStdString(Disk_Free(pane.drive->drive().toStdString())));
}

// Adds the closing backslash to the long form only if it is absent, so a root that already ends in
// one does not get a second. The result is for display; btnOK_Click stores the folder list's own
// path.
QString frmDefault::displayForm(const QString& folder) {
  std::string path = Path_Long(folder.toStdString());
  if (path.empty() || path.back() != '\\') path += '\\';
  return QString::fromStdString(Path_Short(path));
}

// `replaced` is only ever set to true here, never cleared, so one variable collects the outcome of
// all three panes.
void frmDefault::loadPane(Pane& pane, const std::string& folder, bool& replaced) {
  const QString stored = QString::fromStdString(folder);
  // A stored folder that cannot be shown gives way to the current folder;
  // the step after the failed one is still made, as the dialog always did.
  auto fallBack = [&] {
    replaced = true;
    pane.drive->setDrive(currentDirectory());
    pane.folder->setPath(currentDirectory());
  };
  // The drive goes first: a drive change runs dlbDrive_Change, which sets the folder from the
  // drive alone and would overwrite a stored folder set earlier.
  if (!pane.drive->setDrive(stored)) fallBack();
  if (!pane.folder->setPath(stored)) fallBack();
}

// Reloads everything from the settings on each showing, so choices left behind by a cancelled
// dialog do not come back.
void frmDefault::Form_Activate() {
  bool replaced = false;
  loadPane(in_, settings_.IN_DIR, replaced);
  loadPane(out_, settings_.OUT_DIR, replaced);
  loadPane(tmp_, settings_.TMP_DIR, replaced);
  for (Pane* pane : {&in_, &out_, &tmp_}) pane->text->setText(displayForm(pane->folder->path()));
  cbxDriveIn->setCheckState(settings_.Dir_In_Yuko != 0 ? Qt::Checked : Qt::Unchecked);
  // Called directly because setCheckState signals only a real change: a new check box is already
  // unchecked, so a setting of 0 would not run cbxDrive_Click and the pane would stay enabled.
  setPaneEnabled(in_, settings_.Dir_In_Yuko != 0);
  cbxDriveOut->setCheckState(settings_.Dir_Out_Yuko != 0 ? Qt::Checked : Qt::Unchecked);
  setPaneEnabled(out_, settings_.Dir_Out_Yuko != 0);
  // Must come after the loading above, whose signals can reach markChanged. OK starts enabled only
  // if a stored folder was replaced, so that the user can save the replacement.
  SettingChanged = replaced ? kTrue : kFalse;
  btnOk->setEnabled(replaced);
}

void frmDefault::setPaneEnabled(Pane& pane, bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{pane.label, pane.drive, pane.folder, pane.text})
    w->setEnabled(enabled);
}

void frmDefault::markChanged() {
  SettingChanged = kTrue;
  btnOk->setEnabled(true);
}

// Runs on every change of state, including those made by Form_Activate. The check box itself is
// not among the controls disabled, so the pane can be switched on again.
void frmDefault::cbxDrive_Click(Pane& pane) {
  markChanged();
  setPaneEnabled(pane, pane.check->checkState() == Qt::Checked);
}

void frmDefault::dlbDrive_Change(Pane& pane) {
  markChanged();
  // Passes only the first two characters, the drive letter and colon, without any text that
  // follows them in the list entry.
  if (!pane.folder->setPath(pane.drive->drive().left(2))) {
    // The drive cannot be read: back to the drive of the folder still shown,
    // which runs this handler again for that drive.
    pane.drive->setDrive(pane.folder->path());
  }
  // Reads the drive list again, so after a step back the label is for the drive finally selected.
  if (pane.showsFreeSpace) setFreeSpaceLabel(pane);
}

void frmDefault::dlbDir_Change(Pane& pane) {
  markChanged();
  pane.text->setText(displayForm(pane.folder->path()));
}

void frmDefault::dlbDir_KeyPress(Pane& pane, int keyAscii) {
  FolderList* list = pane.folder;
  // Enter (13) opens the selected entry; Backspace (8) takes the entry one index before it.
  if (keyAscii == 13) {
    list->setPath(list->list(list->listIndex()));
  } else if (keyAscii == 8) {
    // Above the drive root there is nothing: the path stays.
    const QString above = list->list(list->listIndex() - 1);
    if (!above.isEmpty()) list->setPath(above);
  }
}

void frmDefault::dlbDrive_KeyPress(Pane& pane, int keyAscii) {
  if (keyAscii == 13) pane.folder->setFocus();
}

void frmDefault::btnOK_Click() {
  // If nothing changed, the settings are left untouched and the dialog is still accepted. Disabled
  // panes are stored too: their folder is kept, and the switch alone records that it is off.
  if (SettingChanged) {
    settings_.IN_DIR = dlbDirIn->path().toStdString();
    settings_.OUT_DIR = dlbDirOut->path().toStdString();
    settings_.TMP_DIR = dlbDirTmp->path().toStdString();
    settings_.Dir_In_Yuko = cbxDriveIn->checkState() == Qt::Checked ? kTrue : kFalse;
    settings_.Dir_Out_Yuko = cbxDriveOut->checkState() == Qt::Checked ? kTrue : kFalse;
  }
  accept();
}

// Nothing has to be undone, since the handlers change only the controls and SettingChanged.
void frmDefault::btnCancel_Click() { reject(); }

// Measures the controls in whole twips, lets Default_Layout compute, and converts the results back
// to pixels. An unset result leaves the controls concerned as they are. The source pane's controls
// stand for all panes, except that the output drive list's height is passed as well.
void frmDefault::Form_Resize() {
  DefaultLayoutInput in;
  in.clientWidth = clientWidthTwips();
  in.clientHeight = clientHeightTwips();
  in.downHeight = wholeTy(pnlDown->height());
  in.labelHeight = wholeTy(lblDriveIn->height());
  in.labelLeft = wholeTx(lblDriveIn->x());
  in.driveHeight = wholeTy(dlbDriveIn->height());
  in.driveOutHeight = wholeTy(dlbDriveOut->height());
  in.textHeight = wholeTy(txbDirInPath->height());
  in.okWidth = wholeTx(btnOk->width());
  in.okLeft = wholeTx(btnOk->x());
  in.cancelWidth = wholeTx(btnCancel->width());
  const DefaultLayout layout = Default_Layout(in);

  // The panels follow the client area by their alignment.
  int paneHeight = pnlDefaultIn->height();
  if (layout.paneHeight) paneHeight = py(*layout.paneHeight);
  // Adding up the pixel height already rounded keeps the panels flush: with 100 pixels each, they
  // start at 0, 100 and 200.
  int top = 0;
  for (Panel* panel : {pnlDefaultIn, pnlDefaultOut, pnlDefaultTmp}) {
    panel->setGeometry(0, top, width(), paneHeight);
    top += paneHeight;
  }
  // Keeps its height and sticks to the bottom edge of the window.
  pnlDown->setGeometry(0, height() - pnlDown->height(), width(), pnlDown->height());

  auto setWidth = [](QWidget* w, int pixels) { w->resize(pixels, w->height()); };
  if (layout.controlWidth) {
    const int cw = px(*layout.controlWidth);
    // lblDriveTmp is in this group because no check box stands before it; the other two labels get
    // their own width below.
    for (QWidget* w : std::initializer_list<QWidget*>{
             dlbDriveIn, dlbDirIn, txbDirInPath, dlbDriveOut, dlbDirOut, txbDirOutPath,
             lblDriveTmp, dlbDriveTmp, dlbDirTmp, txbDirTmpPath})
      setWidth(w, cw);
  }
  if (layout.labelWidth) {
    setWidth(lblDriveIn, px(*layout.labelWidth));
    setWidth(lblDriveOut, px(*layout.labelWidth));
  }
  if (layout.rows) {
    const DefaultPaneRows& rows = *layout.rows;
    auto setTop = [this](QWidget* w, int twips) { w->move(w->x(), py(twips)); };
    for (QWidget* w : std::initializer_list<QWidget*>{cbxDriveIn, cbxDriveOut, lblDriveTmp,
                                                      lblDriveIn, lblDriveOut})
      setTop(w, rows.top);
    for (Pane* pane : {&in_, &out_, &tmp_}) {
      setTop(pane->drive, rows.driveTop);
      // Takes over the width just set above, so the widths have to be applied before the rows.
      pane->folder->setGeometry(pane->folder->x(), py(rows.dirTop), pane->folder->width(),
                                py(rows.dirHeight));
      setTop(pane->text, rows.textTop);
    }
  }
  if (layout.okLeft) btnOk->move(px(*layout.okLeft), btnOk->y());
  if (layout.cancelLeft) btnCancel->move(px(*layout.cancelLeft), btnCancel->y());
}

}  // namespace ravolk::ui
