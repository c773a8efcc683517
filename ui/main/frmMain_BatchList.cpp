// Editing the batch list: adding sub-folders, removing entries, the three
// copy buttons, and the enabling rule Button_Check.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include "engine/PathUtils.h"
#include "ui/controls/DriveList.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/MessageBoxes.h"
#include "ui/controls/PictureButton.h"
#include "ui/main/frmMain.h"

namespace ravolk::ui {

void frmMain::btnOneAdd_Click() { addSubFolders(true); }

void frmMain::btnAllAdd_Click() { addSubFolders(false); }

void frmMain::addSubFolders(bool selectedOnly) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString base = dlbDirIn->path();
  if (!base.endsWith(QLatin1Char('\\'))) base += QLatin1Char('\\');
  std::vector<std::string> folders;
  const int n = lstDirIn->count();
  for (int i = 0; i < n; ++i) {
    QListWidgetItem* item = lstDirIn->item(i);
    if (selectedOnly && !item->isSelected()) continue;
    const std::string folder = Path_Long((base + item->text()).toStdString());
    if (!folder.empty()) folders.push_back(folder);  // else gone meanwhile
  }
  addToBatchList(folders);
  lstDirIn->clearSelection();
  Button_Check();
  QApplication::restoreOverrideCursor();
}

void frmMain::addToBatchList(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    // The limit comes first: a full list stops even for a folder it holds.
    if (ltbDirListIn->count() >= kBatchListLimit) {
      showMessage(this, QStringLiteral("連続で実行できるファイル数は最大１０００までです。"));
      break;
    }
    DirList_Add(QString::fromStdString(folder));
  }
}

void frmMain::DirList_Add(const QString& folder) {
  for (int i = 0; i < ltbDirListIn->count(); ++i) {
    if (ltbDirListIn->item(i)->text() == folder) return;
  }
  ltbDirListIn->addItem(folder);
}

void frmMain::btnOneDel_Click() {
  int i = 0;
  while (i < ltbDirListIn->count()) {
    if (ltbDirListIn->item(i)->isSelected()) {
      delete ltbDirListIn->takeItem(i);
    } else {
      ++i;
    }
  }
  Button_Check();
}

void frmMain::btnAllDel_Click() {
  ltbDirListIn->clear();
  Button_Check();
}

void frmMain::btnDirCopy_Click() {
  if (ltbDirListIn->count() == 0) return;
  const QListWidgetItem* current = ltbDirListIn->currentItem();
  const QString entry = current ? current->text() : QString();
  const QString parent = QString::fromStdString(Path_Parent(entry.toStdString()));
  // Failures are passed over: the pane keeps what it showed.
  dlbDriveIn->setDrive(parent);
  dlbDirIn->setPath(parent);
}

void frmMain::btnDirOutCopy_Click() {
  dlbDriveOut->setDrive(dlbDriveIn->drive());
  dlbDirOut->setPath(dlbDirIn->path());
}

void frmMain::btnDirInCopy_Click() {
  dlbDriveIn->setDrive(dlbDriveOut->drive());
  dlbDirIn->setPath(dlbDirOut->path());
}

void frmMain::Button_Check() {
  const bool any = ltbDirListIn->count() > 0;
  btnOk->setEnabled(any);
  btnOneDel->setEnabled(any);
  btnAllDel->setEnabled(any);
  mnuSave->setEnabled(any);
  mnuSaveAs->setEnabled(any);
}

}  // namespace ravolk::ui
