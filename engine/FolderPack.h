// One source folder into one archive: the checks before the call, the command
// line, the call of the archiver library, and the run-log lines.
#pragma once

#include <cstdint>
#include <string>

#include "engine/RunLog.h"
#include "engine/basRavolk.h"
#include "platform/UserMessages.h"
#include "settings/Settings.h"

namespace ravolk {

// Result codes of Folder_Pack and Result_Check.
inline constexpr int16_t kPackDone = 0;
inline constexpr int16_t kPackFailed = 1;   // skipped or failed: go on
inline constexpr int16_t kPackStop = -1;    // stop the whole run

// True when the folder may be archived: the output and the temporary folder
// do not lie in it (SubDir 1) or equal it (SubDir not 1), and it can be made
// the current folder (which it then stays). Refusals are told to the user.
bool Folder_Check(const std::string& source, const std::string& output,
                  const std::string& temporary, const Settings& settings,
                  UserMessages& messages);

// 0 -> 0; 32773 and 32774 -> -1 with their run-log line; anything else -> 1.
int16_t Result_Check(int32_t code, RunLog& log);

// "D:\ARC\" + name (upper-cased when UCase is -1) + ".LZH".
std::string Archive_Path(const std::string& source, const std::string& output,
                         const Settings& settings);

// The command line handed to Unlha for one folder, byte for byte.
std::string PackCommand_Build(const std::string& source, const std::string& output,
                              const Settings& settings);

// Archives one folder into the output folder: 0 archived, 1 skipped or
// failed, -1 stop the run. Calls the library with the source folder as the
// process's current folder and leaves the current folder there.
int16_t Folder_Pack(const std::string& source, const std::string& output, basRavolk& module,
                    RunLog& log, UserMessages& messages);

}  // namespace ravolk
