// The window-free steps of start-up and shutdown, in the order the main window
// runs them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/JobListFile.h"
#include "platform/SettingsStore.h"
#include "platform/UserMessages.h"
#include "settings/Settings.h"
#include "settings/WindowKeys.h"

namespace ravolk {

// The uninstall switch. When the command line is "/U" (any case) it asks
// whether to delete the program's settings, deletes them on Yes, and returns
// true: the program must then end at once, whatever the answer.
bool Startup_Uninstall(const std::string& commandLine, platform::SettingsStore& store,
                       UserMessages& messages);

// The command-line step: an empty line names no job file; otherwise the line
// is read into `list`, and a job-list file it names is loaded. Returns the
// file's content when one was loaded; the caller then sets the output pane to
// its folder and, when that succeeds, replaces the batch list by its entries.
std::optional<JobListContent> Startup_CommandLine(const std::string& commandLine,
                                                  std::vector<std::string>& list,
                                                  std::string& JobFileName);

// The main window's saved placement, read as start-up reads it: the four
// lengths, then the state (`currentState` when none is stored).
struct MainWindowPlacement {
  WindowRect rect;
  int16_t state = 0;
};
MainWindowPlacement Startup_MainWindow(platform::SettingsStore& store, int16_t currentState);

// Shutdown's writes: Main_WindowState, the main window's four lengths, then
// every setting. The caller has set OldDir_In and OldDir_Out from the panes.
bool Shutdown_Save(platform::SettingsStore& store, const Settings& settings,
                   int16_t windowState, const WindowRect& mainWindow);

}  // namespace ravolk
