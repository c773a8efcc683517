// What the main window's tests share: one program start with its own drives,
// settings home, module state and system folder, and a few helpers for the
// window's lists and file dialogs. It brings the types of the window's
// controls, which the tests reach as members of frmMain.
#pragma once

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "platform/SettingsStore.h"
#include "tests/support/TempDrives.h"
#include "tests/support/TempSettingsHome.h"
#include "ui/controls/DriveList.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PictureButton.h"
#include "ui/main/frmMain.h"

namespace ravolk::test {

// True when the real archiver library lies beside the programs of the build.
bool realLibraryBuilt();

// RAVOLK_SYSTEM_DIR for one test: the build's bin folder (the real archiver
// library) or an empty folder (no library).
class SystemDir {
 public:
  explicit SystemDir(bool withLibrary);
  ~SystemDir();
  SystemDir(const SystemDir&) = delete;
  SystemDir& operator=(const SystemDir&) = delete;

 private:
  QTemporaryDir empty_;
  std::optional<std::string> saved_;
};

// One program start: its own drives, settings home and module state.
struct Session {
  explicit Session(bool withLibrary = false) : system(withLibrary) {}
  TempDrives drives;
  TempSettingsHome home;
  SystemDir system;
  platform::IniSettingsStore store;
  std::unique_ptr<ui::frmMain> window;

  ui::frmMain& start(const std::string& commandLine = {});
  std::string read(const char* key);

  // The run tests' set-up: output pane at D:\Arc (made here), source pane at
  // C:\Src, and every sub-folder of C:\Src added to the batch list.
  bool queueSourceFolders(ui::frmMain& w);
};

QStringList texts(const QListWidget* list);
void selectRows(QListWidget* list, std::initializer_list<int> rows);
std::string hostFileBytes(const std::string& hostPath);

// A file dialog answered with a host path (or cancelled with an empty one).
std::function<void(QWidget*)> fileDialogAnswer(const QString& hostPath, QStringList* seenFilters = nullptr,
                                               QString* seenSuffix = nullptr);

}  // namespace ravolk::test
