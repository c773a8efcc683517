// The main window: the start and cancel strip, the source pane with the
// batch list, the output pane with the run log, and the menu bar.
//
// Controls carry their names and are public, as the program's other
// windows (and the window tests) reach them by name. Handlers are named
// control_Event and run exactly when the control's value really changes.
#pragma once

#include <QMainWindow>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "engine/RunLog.h"
#include "engine/basRavolk.h"
#include "files/JobListFile.h"
#include "platform/SettingsStore.h"
#include "ui/controls/MessageBoxes.h"
#include "ui/dialogs/DialogSet.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;

namespace ravolk::ui {

class DriveList;
class FolderList;
class MenuBarRows;
class Panel;
class PictureButton;

class frmMain : public QMainWindow, public MainWindowAccess, private RunLogListener {
  Q_OBJECT
 public:
  frmMain(platform::SettingsStore& store, basRavolk& module, QWidget* parent = nullptr);
  ~frmMain() override;

  // Start-up. False when the program is to end at once ("/U"); the window
  // is then never shown.
  bool Form_Load(const std::string& commandLine);

  // MainWindowAccess, for the dialogs.
  std::string outputFolder() const override;
  bool setOutputFolder(const std::string& folder) override;
  void Path_Check() override;

  // Panes.
  void dlbDriveIn_Change();
  void dlbDriveOut_Change();
  void dlbDirIn_Change();
  void dlbDirOut_Change();
  void dlbDriveIn_KeyPress(int keyAscii);
  void dlbDriveOut_KeyPress(int keyAscii);
  void dlbDirIn_KeyPress(int keyAscii);
  void dlbDirOut_KeyPress(int keyAscii);
  void Form_Activate();
  void OutLabel_Set();

  // Batch list.
  void btnOneAdd_Click();
  void btnAllAdd_Click();
  void btnOneDel_Click();
  void btnAllDel_Click();
  void btnDirCopy_Click();
  void btnDirOutCopy_Click();
  void btnDirInCopy_Click();
  void DirList_Add(const QString& folder);
  void Button_Check();

  // Batch run.
  void btnOK_Click();
  void btnCancel_Click();
  bool isRunning() const { return running_; }
  int16_t CancelFlag = 0;

  // Layout and fonts.
  void Form_Resize();
  void ApplyFont();
  void mnuFont_Click();

  // Menus.
  void mnuExit_Click();
  void mnuOpen_Click();
  void mnuSave_Click();
  void mnuSaveAs_Click();
  void mnuLogCopy_Click();
  void mnuLogSave_Click();
  void mnuOption_Click();
  void mnuDefault_Click();
  void mnuMkdir_Click();
  void mnuHelp_Click();
  void mnuAbout_Click();

  DialogSet& dialogs() { return *dialogs_; }
  RunLog& runLog() { return runLog_; }
  basRavolk& module() { return module_; }

  // Controls.
  Panel* pnlMainDown;
  Panel* pnlMainLeft;
  Panel* pnlMainRight;
  QLabel* lblDirIn;
  DriveList* dlbDriveIn;
  FolderList* dlbDirIn;
  QListWidget* lstDirIn;
  PictureButton* btnOneAdd;
  PictureButton* btnAllAdd;
  PictureButton* btnOneDel;
  PictureButton* btnAllDel;
  PictureButton* btnDirCopy;
  QListWidget* ltbDirListIn;
  PictureButton* btnDirOutCopy;
  PictureButton* btnDirInCopy;
  QLabel* lblDirOut;
  DriveList* dlbDriveOut;
  FolderList* dlbDirOut;
  QLineEdit* txbDirOutPath;
  QListWidget* lstExec;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  // The progress of the folder being archived, under the log during a run.
  QLabel* progressLabel;
  QProgressBar* progressBar;

  // Menu items, on a menu bar that wraps onto further rows.
  MenuBarRows* menuRows;
  QAction* mnuExit;
  QAction* mnuFont;
  QMenu* mnuFile;
  QAction* mnuOpen;
  QAction* mnuSave;
  QAction* mnuSaveAs;
  QMenu* mnuLog;
  QAction* mnuLogCopy;
  QAction* mnuLogSave;
  QAction* mnuOption;
  QAction* mnuDefault;
  QAction* mnuMkdir;
  QAction* mnuHelp;
  QAction* mnuAbout;

  static constexpr int kBatchListLimit = 1000;
  static constexpr int kHelpContext = 5000;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createControls();
  void createMenus();
  void arrangeTabOrder();
  void placeAtDesign();
  void connectHandlers();
  void addSubFolders(bool selectedOnly);
  void addFolders(const QStringList& folders);
  void acceptFolderDrops();
  void addDroppedFolders(const QStringList& hostFolders);
  void showDroppedOutputFolder(const QStringList& hostFolders);
  void rebuildSubFolderList();
  void followSubFolders();
  void followDrive(DriveList* drive, FolderList* folder);
  void showOutputPath();
  void paneToFolder(DriveList* drive, FolderList* folder, const std::string& target);
  bool JobList_Apply(const JobListContent& content);
  void JobList_SaveCurrent();
  void setRunState(bool running);
  void createProgressDisplay();
  int runOffWindowThread(const std::function<int()>& call);
  bool progressReported(const std::string& member, uint64_t done, uint64_t toDo);
  void showProgress(const QString& member, uint64_t done, uint64_t toDo);
  void Form_QueryUnload();
  void showHelpForFocus();
  int helpContextOf(QAction* action) const;

  // RunLogListener: lstExec mirrors the run log.
  void lineAdded(const std::string& line) override;
  void firstLineRemoved() override;
  void cleared() override;

  platform::SettingsStore& store_;
  basRavolk& module_;
  RunLog runLog_;
  WindowMessages messages_;
  std::unique_ptr<DialogSet> dialogs_;
  bool running_ = false;
  bool libraryCallRunning_ = false;
  std::atomic<bool> stopFolderNow_{false};  // read by the library's threads
  std::mutex progressMutex_;
  QString progressMember_;
  uint64_t progressDone_ = 0;
  uint64_t progressToDo_ = 0;
  bool closeRequested_ = false;  // the close box was used during a run
  bool unloaded_ = false;
};

}  // namespace ravolk::ui
