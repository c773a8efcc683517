// Start-up (Form_Load), shutdown (Form_QueryUnload) and the Exit menu.
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>

#include "app/Startup.h"
#include "platform/DriveMap.h"
#include "settings/SettingsKeys.h"
#include "settings/WindowKeys.h"
#include "ui/controls/DriveList.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/WindowGeometry.h"
#include "ui/main/frmMain.h"

namespace ravolk::ui {

using platform::DriveMap;

namespace {

constexpr const char* kSettingsUnreadable =
    "設定ファイルを読み込めないため、既定の設定で起動します。"
    "ファイルはそのまま残し、書き換えません。";

}  // namespace

bool frmMain::Form_Load(const std::string& commandLine) {
  if (Startup_Uninstall(commandLine, store_, messages_)) return false;

  setWindowTitle(QString::fromUtf8(kProgramTitle));
  lblDirIn->setText(QStringLiteral("圧縮ﾌｫﾙﾀﾞ"));
  if (const std::string problem =
          Setting_Load(store_, module_.Settings, DriveMap::instance().currentDirectory());
      !problem.empty())
    messages_.message(std::string(kSettingsUnreadable) + "\n" + problem);
  module_.Archiver.Dll_Check();
  // The stored place is set before ApplyFont first shows the window: the
  // window manager then puts the frame's corner there, as it was saved.
  const WindowRect rect = WindowRect_Read(store_, kMainWindowKeys, windowRectTwips(this));
  setWindowRectTwips(this, rect, kMainWindowKeys);
  setWindowStateCode(this, WindowState_Read(store_, windowStateCode(this)));
  ApplyFont();

  const Settings& s = module_.Settings;
  paneToFolder(dlbDriveIn, dlbDirIn, s.Dir_In_Yuko != 0 ? s.IN_DIR : s.OldDir_In);
  paneToFolder(dlbDriveOut, dlbDirOut, s.Dir_Out_Yuko != 0 ? s.OUT_DIR : s.OldDir_Out);

  std::vector<std::string> folders;
  const auto job = Startup_CommandLine(commandLine, folders, module_.JobFileName);
  for (const std::string& folder : folders) ltbDirListIn->addItem(QString::fromStdString(folder));
  if (job) JobList_Apply(*job);

  showOutputPath();
  OutLabel_Set();
  runLog_.clear();
  Button_Check();
  Form_Activate();
  return true;
}

// A saved folder that cannot be shown falls back to the current folder of
// the process, silently.
void frmMain::paneToFolder(DriveList* drive, FolderList* folder, const std::string& target) {
  const QString wanted = QString::fromStdString(target);
  const QString current = QString::fromStdString(DriveMap::instance().currentDirectory());
  auto fallBack = [&] {
    drive->setDrive(current);
    folder->setPath(current);
  };
  if (!drive->setDrive(wanted)) fallBack();
  if (!folder->setPath(wanted)) fallBack();
}

bool frmMain::JobList_Apply(const JobListContent& content) {
  const QString output = QString::fromStdString(content.outputFolder);
  if (!dlbDriveOut->setDrive(output)) return false;
  if (!dlbDirOut->setPath(output)) return false;
  ltbDirListIn->clear();
  for (const std::string& entry : content.entries) ltbDirListIn->addItem(QString::fromStdString(entry));
  return true;
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (running_) {
    // Taken as a cancel request: the folder being archived is finished, the
    // run stops before the next one, and the window then closes normally.
    closeRequested_ = true;
    if (CancelFlag != -1) btnCancel_Click();  // the first press, logged as such
    event->ignore();
    return;
  }
  if (!unloaded_) {
    unloaded_ = true;
    Form_QueryUnload();
  }
  event->accept();
}

void frmMain::Form_QueryUnload() {
  for (DialogId id : {DialogId::Option, DialogId::Default, DialogId::About, DialogId::Mkdir}) {
    dialogs_->unload(id);
  }
  module_.Settings.OldDir_In = dlbDirIn->path().toStdString();
  module_.Settings.OldDir_Out = dlbDirOut->path().toStdString();
  Shutdown_Save(store_, module_.Settings, windowStateCode(this), windowRectTwips(this));
}

void frmMain::mnuExit_Click() {
  for (DialogId id : {DialogId::Default, DialogId::Option, DialogId::About, DialogId::Mkdir}) {
    dialogs_->unload(id);
  }
  close();
}

}  // namespace ravolk::ui
