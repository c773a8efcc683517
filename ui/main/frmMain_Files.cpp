// Job-list files (Open, Save, Save As), the run log's export, and the menu
// items that open the dialogs and the help.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>

#include "files/JobListFile.h"
#include "files/LogFile.h"
#include "ui/controls/FileDialogs.h"
#include "ui/controls/FolderList.h"
#include "ui/main/frmMain.h"

namespace ravolk::ui {

namespace {

FileDialogOptions jobListDialog(const std::string& presetName) {
  return {QStringLiteral("RavolkFile(*.RVK)|*.RVK"), QStringLiteral("RVK"),
          QString::fromStdString(presetName)};
}

FileDialogOptions logDialog() {
  return {QStringLiteral("LogFile(*.LOG)|*.LOG|全てのファイル(*.*)|*.*"), QStringLiteral("LOG"), {}};
}

std::vector<std::string> logLines(const RunLog& log) {
  return {log.lines().begin(), log.lines().end()};
}

}  // namespace

void frmMain::mnuOpen_Click() {
  if (running_) return;
  const QString name = FileDialog_Open(this, jobListDialog(module_.JobFileName));
  if (!name.isEmpty()) {
    module_.JobFileName = name.toStdString();
    JobListContent content;
    // A file that cannot be read, or names a folder that cannot be shown,
    // changes nothing more; no message.
    if (JobList_Load(module_.JobFileName, content).ok()) JobList_Apply(content);
  }
  Button_Check();
}

void frmMain::JobList_SaveCurrent() {
  std::vector<std::string> entries;
  for (int i = 0; i < ltbDirListIn->count(); ++i) {
    entries.push_back(ltbDirListIn->item(i)->text().toStdString());
  }
  JobList_Save(module_.JobFileName, dlbDirOut->path().toStdString(), entries, messages_);
}

void frmMain::mnuSave_Click() {
  if (running_) return;
  if (module_.JobFileName.empty()) {
    const QString name = FileDialog_Save(this, jobListDialog({}));
    if (!name.isEmpty()) module_.JobFileName = name.toStdString();
  }
  if (!module_.JobFileName.empty()) JobList_SaveCurrent();
  Button_Check();
}

void frmMain::mnuSaveAs_Click() {
  if (running_) return;
  const QString name = FileDialog_Save(this, jobListDialog(module_.JobFileName));
  if (!name.isEmpty()) {
    module_.JobFileName = name.toStdString();
    JobList_SaveCurrent();
  }
  Button_Check();
}

void frmMain::mnuLogCopy_Click() {
  if (running_) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  if (runLog_.size() == 0) return;
  clipboard->setText(QString::fromStdString(Log_Text(logLines(runLog_))));
}

void frmMain::mnuLogSave_Click() {
  if (running_) return;
  const QString name = FileDialog_Save(this, logDialog());
  if (name.isEmpty()) return;
  Log_Save(name.toStdString(), logLines(runLog_), messages_);
}

// The dialogs are modal; coming back from one activates the main window.
void frmMain::mnuOption_Click() {
  dialogs_->show(DialogId::Option);
  Form_Activate();
}

void frmMain::mnuDefault_Click() {
  dialogs_->show(DialogId::Default);
  Form_Activate();
}

void frmMain::mnuMkdir_Click() {
  dialogs_->show(DialogId::Mkdir);
  Form_Activate();
}

void frmMain::mnuAbout_Click() {
  dialogs_->show(DialogId::About);
  Form_Activate();
}

void frmMain::mnuHelp_Click() { dialogs_->showHelpContents(); }

// lstExec mirrors the run log: the newest line highlighted and in view.
void frmMain::lineAdded(const std::string& line) {
  lstExec->addItem(QString::fromStdString(line));
  lstExec->setCurrentRow(lstExec->count() - 1);
  lstExec->scrollToBottom();
  lstExec->repaint();
}

void frmMain::firstLineRemoved() { delete lstExec->takeItem(0); }

void frmMain::cleared() { lstExec->clear(); }

}  // namespace ravolk::ui
