/*
 * Holds the steps around the main window's life: the uninstall switch, the command line with its
 * job file, the saved placement, and the writes at the end. The functions keep no state of their
 * own; the settings store and message interface are passed in.
 */
#include "app/Startup.h"

#include "app/CommandLine.h"
#include "settings/SettingsKeys.h"

namespace ravolk {

bool Startup_Uninstall(const std::string& commandLine, platform::SettingsStore& store,
                       UserMessages& messages) {
  if (!Command_IsUninstall(commandLine)) return false;
  if (messages.question("Ravolkで使用したレジストリを削除します")) Setting_Delete(store);
  return true;
}

std::optional<JobListContent> Startup_CommandLine(const std::string& commandLine,
                                                  std::vector<std::string>& list,
                                                  std::string& JobFileName) {
  if (commandLine.empty()) {
    JobFileName.clear();
    return std::nullopt;
  }
  // Command_Read returns false both for a job file and for an unclosed quote. Only the name tells
  // them apart, which works because Command_Read clears it first.
  if (Command_Read(commandLine, list, JobFileName) || JobFileName.empty()) return std::nullopt;
  JobListContent content;
  if (!JobList_Load(JobFileName, content).ok()) return std::nullopt;
  return content;
}

MainWindowPlacement Startup_MainWindow(platform::SettingsStore& store, int16_t currentState) {
  MainWindowPlacement placement;
  placement.rect = WindowRect_Read(store, kMainWindowKeys, kMainWindowKeys.defaults);
  placement.state = WindowState_Read(store, currentState);
  return placement;
}

bool Shutdown_Save(platform::SettingsStore& store, const Settings& settings,
                   int16_t windowState, const WindowRect& mainWindow) {
  // The results are joined with &=, not &&, so a failed write does not keep the later ones from
  // being tried.
  bool allWritten = WindowState_Write(store, windowState);
  allWritten &= WindowRect_Write(store, kMainWindowKeys, mainWindow);
  allWritten &= Setting_Save(store, settings);
  return allWritten;
}

}  // namespace ravolk
