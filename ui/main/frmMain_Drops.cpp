// Folders dragged from a file manager: onto the batch list they are added as
// the add buttons add them; onto the output pane the output folder becomes
// the first of them. Host paths are taken in their drive form; a folder that
// no drive covers is passed over.
#include <QLineEdit>
#include <QListWidget>

#include "platform/DriveMap.h"
#include "ui/controls/DriveList.h"
#include "ui/controls/FolderDrop.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/Panel.h"
#include "ui/main/frmMain.h"

namespace ravolk::ui {

namespace {
QStringList onDrives(const QStringList& hostFolders) {
  QStringList folders;
  for (const QString& host : hostFolders) {
    if (const auto windows = platform::DriveMap::instance().toWindows(host.toStdString())) {
      folders << QString::fromStdString(*windows);
    }
  }
  return folders;
}
}  // namespace

// A drag goes to the widget under the pointer or its nearest parent that
// takes drops: the whole output pane leads to the panel, so the path field
// must not take (and refuse) them itself.
void frmMain::acceptFolderDrops() {
  auto* batchList = new FolderDropTarget(ltbDirListIn->viewport());
  connect(batchList, &FolderDropTarget::dropped, this, &frmMain::addDroppedFolders);
  txbDirOutPath->setAcceptDrops(false);
  auto* outputPane = new FolderDropTarget(pnlMainRight);
  connect(outputPane, &FolderDropTarget::dropped, this, &frmMain::showDroppedOutputFolder);
}

void frmMain::addDroppedFolders(const QStringList& hostFolders) {
  addFolders(onDrives(hostFolders));
  Button_Check();
}

// The folder first, then its drive: a folder that cannot be shown leaves the
// pane as it was, and the drive's change finds the folder already there.
void frmMain::showDroppedOutputFolder(const QStringList& hostFolders) {
  for (const QString& folder : onDrives(hostFolders)) {
    if (dlbDirOut->setPath(folder)) {
      dlbDriveOut->setDrive(dlbDirOut->path());
      return;
    }
  }
}

}  // namespace ravolk::ui
