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
  QString base = dlbDirIn->path();
  if (!base.endsWith(QLatin1Char('\\'))) base += QLatin1Char('\\');
  QStringList folders;
  const int n = lstDirIn->count();
  for (int i = 0; i < n; ++i) {
    QListWidgetItem* item = lstDirIn->item(i);
    if (!selectedOnly || item->isSelected()) folders << base + item->text();
  }
  addFolders(folders);
  lstDirIn->clearSelection();
  Button_Check();
}

// What every way of adding folders shares: the long form of each, the
// limit, no duplicates.
void frmMain::addFolders(const QStringList& folders) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (const QString& candidate : folders) {
    const std::string folder = Path_Long(candidate.toStdString());
    if (folder.empty()) continue;  // gone meanwhile
    // The limit comes first: a full list stops even for a folder it holds.
    if (ltbDirListIn->count() >= kBatchListLimit) {
      showMessage(this, QStringLiteral("連続で実行できるファイル数は最大１０００までです。"));
      break;
    }
    DirList_Add(QString::fromStdString(folder));
  }
  QApplication::restoreOverrideCursor();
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
