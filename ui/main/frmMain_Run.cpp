// The batch run from the window: everything but the cancel button is
// disabled, events are let through once per folder (where a cancel click
// is taken), and the archived entries leave the batch list afterwards.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "engine/BatchRun.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/Panel.h"
#include "ui/main/frmMain.h"

namespace ravolk::ui {

void frmMain::setRunState(bool running) {
  running_ = running;
  const bool idle = !running;
  if (running) {
    btnOk->setEnabled(false);
    pnlMainLeft->setEnabled(false);
    pnlMainRight->setEnabled(false);
    for (QAction* item : {mnuFont, mnuOption, mnuAbout, mnuDefault, mnuFile->menuAction(), mnuExit,
                          mnuHelp, mnuMkdir, mnuLog->menuAction()}) {
      item->setEnabled(false);
    }
  } else {
    pnlMainLeft->setEnabled(true);
    pnlMainRight->setEnabled(true);
    for (QAction* item : {mnuAbout, mnuFont, mnuOption, mnuDefault, mnuExit, mnuFile->menuAction(),
                          mnuHelp, mnuMkdir, mnuLog->menuAction()}) {
      item->setEnabled(true);
    }
  }
  // The drop-downs' own items must not act through their shortcuts either.
  mnuFile->setEnabled(idle);
  mnuLog->setEnabled(idle);
}

void frmMain::btnOK_Click() {
  if (running_) return;
  setRunState(true);
  runLog_.clear();
  btnCancel->setEnabled(true);
  btnCancel->setFocus();

  lstDirIn->clearSelection();
  std::vector<std::string> folders;
  for (int i = 0; i < ltbDirListIn->count(); ++i) {
    ltbDirListIn->item(i)->setSelected(true);
    folders.push_back(ltbDirListIn->item(i)->text().toStdString());
  }

  BatchCallbacks callbacks;
  callbacks.cancelRequested = [this](std::size_t index) {
    QListWidgetItem* item = ltbDirListIn->item(static_cast<int>(index));
    ltbDirListIn->scrollToItem(item, QAbstractItemView::PositionAtTop);
    ltbDirListIn->repaint();
    QApplication::processEvents();
    return CancelFlag == -1;
  };
  callbacks.entryDone = [this](std::size_t index, bool archived) {
    if (!archived) return;
    ltbDirListIn->item(static_cast<int>(index))->setSelected(false);
    ltbDirListIn->repaint();
  };
  callbacks.freeSpaceChanged = [this] { OutLabel_Set(); };

  Batch_Run(folders, dlbDirOut->path().toStdString(), module_, runLog_, messages_, callbacks);

  // The archived entries (no longer marked) leave the list; the others stay
  // in their order, unmarked.
  int i = 0;
  while (i < ltbDirListIn->count()) {
    if (!ltbDirListIn->item(i)->isSelected()) {
      delete ltbDirListIn->takeItem(i);
    } else {
      ++i;
    }
  }
  ltbDirListIn->clearSelection();

  btnCancel->setEnabled(false);
  CancelFlag = 0;
  Button_Check();
  setRunState(false);

  // A close asked for during the run was taken as a cancel request; now
  // that no archive is being written, the window closes normally.
  if (closeRequested_) {
    closeRequested_ = false;
    close();
  }
}

void frmMain::btnCancel_Click() { CancelFlag = -1; }

}  // namespace ravolk::ui
