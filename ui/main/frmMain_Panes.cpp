// The two folder panes: drive lists, folder lists, the sub-folder list, the
// output path and the free-space label; activation and the public refresh.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "engine/PathUtils.h"
#include "ui/controls/DriveList.h"
#include "ui/controls/FolderList.h"
#include "ui/main/frmMain.h"

namespace ravolk::ui {

namespace {
constexpr int kEnter = 13;
constexpr int kBackspace = 8;

QString driveOf(const QString& path) { return path.left(2); }

// Enter opens the highlighted entry; Backspace the entry just above it.
void folderKey(FolderList* list, int keyAscii) {
  if (keyAscii == kEnter) {
    list->openEntry(list->listIndex());
  } else if (keyAscii == kBackspace) {
    const int above = list->listIndex() - 1;
    if (above >= list->topIndex()) list->openEntry(above);
  }
}
}  // namespace

// The folder list follows the drive list to that drive's current folder. A
// drive that cannot be shown puts the drive list back on the folder's drive;
// that change finds the folder list already there and leaves its folder.
void frmMain::followDrive(DriveList* drive, FolderList* folder) {
  const QString letter = QString(QLatin1Char(drive->driveLetter()));
  if (folder->path().startsWith(letter + QLatin1Char(':'))) return;
  if (!folder->setPath(letter + QLatin1Char(':'))) drive->setDrive(driveOf(folder->path()));
}

void frmMain::dlbDriveIn_Change() { followDrive(dlbDriveIn, dlbDirIn); }

void frmMain::dlbDriveOut_Change() {
  followDrive(dlbDriveOut, dlbDirOut);
  OutLabel_Set();
}

void frmMain::dlbDirIn_Change() { rebuildSubFolderList(); }

void frmMain::dlbDirOut_Change() { showOutputPath(); }

void frmMain::rebuildSubFolderList() {
  lstDirIn->clear();
  for (int i = 0; i < dlbDirIn->listCount(); ++i) {
    const QString entry = dlbDirIn->list(i);
    if (!entry.endsWith(QLatin1Char('\\'))) {
      lstDirIn->addItem(QString::fromStdString(Path_Name(entry.toStdString())));
    }
  }
  lstDirIn->clearSelection();
}

// Sub-folders made or removed on disk: the list is rebuilt in the same turn
// (so its scroll position stays), keeping the names the user had selected
// and the current one.
void frmMain::followSubFolders() {
  QStringList selected;
  for (const QListWidgetItem* item : lstDirIn->selectedItems()) selected << item->text();
  const QString current = lstDirIn->currentItem() ? lstDirIn->currentItem()->text() : QString();
  rebuildSubFolderList();
  for (int i = 0; i < lstDirIn->count(); ++i) {
    QListWidgetItem* item = lstDirIn->item(i);
    if (item->text() == current) lstDirIn->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    if (selected.contains(item->text())) item->setSelected(true);
  }
}

void frmMain::showOutputPath() {
  std::string p = Path_Long(dlbDirOut->path().toStdString());
  if (p.empty() || p.back() != '\\') p += '\\';
  txbDirOutPath->setText(QString::fromStdString(Path_Short(p)));
}

void frmMain::OutLabel_Set() {
  const std::string freeSpace = Disk_Free(dlbDriveOut->drive().toStdString());
  lblDirOut->setText(QStringLiteral("圧縮ﾌｧｲﾙ格納ﾌｫﾙﾀﾞ") + QString::fromStdString(freeSpace));
  lblDirOut->resize(std::max(lblDirOut->width(), lblDirOut->sizeHint().width()),
                    lblDirOut->sizeHint().height());
  lblDirOut->repaint();
}

void frmMain::dlbDriveIn_KeyPress(int keyAscii) {
  if (keyAscii == kEnter) dlbDirIn->setFocus();
}

void frmMain::dlbDriveOut_KeyPress(int keyAscii) {
  if (keyAscii == kEnter) dlbDirOut->setFocus();
}

void frmMain::dlbDirIn_KeyPress(int keyAscii) { folderKey(dlbDirIn, keyAscii); }

void frmMain::dlbDirOut_KeyPress(int keyAscii) { folderKey(dlbDirOut, keyAscii); }

void frmMain::Form_Activate() {
  CancelFlag = 0;
  rebuildSubFolderList();
  Button_Check();
}

void frmMain::Path_Check() {
  dlbDirIn->refresh();
  dlbDirOut->refresh();
}

std::string frmMain::outputFolder() const { return dlbDirOut->path().toStdString(); }

bool frmMain::setOutputFolder(const std::string& folder) {
  return dlbDirOut->setPath(QString::fromStdString(folder));
}

}  // namespace ravolk::ui
