// The batch run from the window: everything but the cancel button is
// disabled, and the archived entries leave the batch list afterwards.
//
// Each folder's library call runs on a worker thread while the window goes
// on drawing and taking the cancel button and the close box; the run itself
// (checks, messages, log lines, the batch list) stays on the window's thread
// in the order the engine gives it. A first "圧縮中断" stops the run after
// the current folder; a second one stops that folder at once.
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>

#include "engine/BatchRun.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/Panel.h"
#include "ui/main/frmMain.h"

namespace ravolk::ui {

namespace {
constexpr const char* kLogCancelTaken = "中断を受け付けました。このフォルダの後で中断します";
constexpr const char* kLogStopFolder = "このフォルダの圧縮を中止します";
constexpr int kProgressSteps = 1000;
}  // namespace

void frmMain::createProgressDisplay() {
  progressLabel = new QLabel(this);
  progressLabel->setObjectName(QStringLiteral("progressLabel"));
  progressBar = new QProgressBar(this);
  progressBar->setObjectName(QStringLiteral("progressBar"));
  progressBar->setRange(0, kProgressSteps);
  progressBar->setTextVisible(true);
  statusBar()->addWidget(progressLabel, 1);
  statusBar()->addPermanentWidget(progressBar);
  statusBar()->setSizeGripEnabled(false);
  statusBar()->hide();  // shown during a run only
}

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

// On a worker thread, with the window's events taken meanwhile. Input
// reaches only what the run left enabled: the cancel button and the close
// box.
int frmMain::runOffWindowThread(const std::function<int()>& call) {
  stopFolderNow_.store(false);
  libraryCallRunning_ = true;
  showProgress(QString(), 0, 0);
  int result = -1;
  QThread* worker = QThread::create([&] { result = call(); });
  QEventLoop loop;
  connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
  worker->start();
  loop.exec();
  worker->wait();
  delete worker;
  libraryCallRunning_ = false;
  return result;
}

// From the library's threads: the newest figures are kept, and the window
// shows them when it next takes its events.
bool frmMain::progressReported(const std::string& member, uint64_t done, uint64_t toDo) {
  {
    std::lock_guard<std::mutex> lock(progressMutex_);
    progressMember_ = QString::fromStdString(member);
    progressDone_ = done;
    progressToDo_ = toDo;
  }
  QMetaObject::invokeMethod(this, [this] {
    QString member;
    uint64_t done, toDo;
    {
      std::lock_guard<std::mutex> lock(progressMutex_);
      member = progressMember_;
      done = progressDone_;
      toDo = progressToDo_;
    }
    if (libraryCallRunning_) showProgress(member, done, toDo);
  }, Qt::QueuedConnection);
  return stopFolderNow_.load();
}

void frmMain::showProgress(const QString& member, uint64_t done, uint64_t toDo) {
  progressLabel->setText(member);
  progressBar->setValue(toDo == 0 ? 0 : static_cast<int>(done * kProgressSteps / toDo));
}

void frmMain::btnOK_Click() {
  if (running_) return;
  setRunState(true);
  runLog_.clear();
  btnCancel->setEnabled(true);
  btnCancel->setFocus();
  showProgress(QString(), 0, 0);
  statusBar()->show();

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
    showProgress(QString(), 0, 0);
    if (!archived) return;
    ltbDirListIn->item(static_cast<int>(index))->setSelected(false);
    ltbDirListIn->repaint();
  };
  callbacks.freeSpaceChanged = [this] { OutLabel_Set(); };
  callbacks.library.runCall = [this](const std::function<int()>& call) { return runOffWindowThread(call); };
  callbacks.library.progress = [this](const std::string& member, uint64_t done, uint64_t toDo) {
    return progressReported(member, done, toDo);
  };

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

  statusBar()->hide();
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

void frmMain::btnCancel_Click() {
  if (running_ && CancelFlag == -1 && libraryCallRunning_ && !stopFolderNow_.load()) {
    // Pressed again while the folder is being archived: stop it now.
    stopFolderNow_.store(true);
    runLog_.Log_Add(kLogStopFolder);
    return;
  }
  if (running_ && CancelFlag != -1) runLog_.Log_Add(kLogCancelTaken);
  CancelFlag = -1;
}

}  // namespace ravolk::ui
