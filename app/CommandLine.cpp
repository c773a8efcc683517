/*
 * Turns a command-line text into a folder list and at most one job-file path. Command_Read cuts
 * the text into tokens and hands each to Command_Token, which brings it to drive form and tests it
 * as a folder, then as a job file. CommandLine_Join goes the other way, from separate arguments to
 * one text that Command_Read can split.
 */
#include "app/CommandLine.h"

#include "engine/PathUtils.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"

namespace ravolk {
namespace {

bool endsWithJobExtension(const std::string& path) {
  // The length test guards the subtraction: for a three-character path, size() - 4 would wrap
  // round to a huge offset.
  return path.size() >= 4 && platform::equalsIgnoringCase(path.substr(path.size() - 4), ".RVK");
}

std::string driveForm(const std::string& path) {
  return platform::DriveMap::instance().normalize(path);
}

}  // namespace

bool Command_IsUninstall(const std::string& commandLine) {
  return platform::equalsIgnoringCase(commandLine, "/U");
}

TokenOutcome Command_Token(const std::string& token, std::vector<std::string>& list,
                           std::string& JobFileName) {
  if (token.empty()) return TokenOutcome::PassedOver;
  const std::string path = Path_Long(driveForm(token));
  if (path.empty()) return TokenOutcome::PassedOver;
  // The folder test comes first, so a folder named X.RVK is added as a folder and not read as a
  // job file.
  if (Dir_Exist(path)) {
    list.push_back(path);
    return TokenOutcome::FolderAdded;
  }
  if (File_Exist(path) && endsWithJobExtension(path)) {
    JobFileName = path;
    return TokenOutcome::JobFileFound;
  }
  return TokenOutcome::PassedOver;
}

bool Command_Read(const std::string& commandLine, std::vector<std::string>& list,
                  std::string& JobFileName) {
  // The list is not cleared here: tokens are appended to what the caller passed in, yet a false
  // result empties all of it.
  JobFileName.clear();
  bool result = true;
  size_t i = 0;
  while (i < commandLine.size()) {
    std::string token;
    size_t next;
    if (commandLine[i] == '"') {
      const size_t close = commandLine.find('"', i + 1);
      if (close == std::string::npos) {
        result = false;  // unclosed quote: the whole line is rejected
        break;
      }
      // With "C:\A B" in quotes at i = 0, close is 7 and six characters are taken. A blank after
      // the closing quote then yields an empty token, which Command_Token passes over.
      token = commandLine.substr(i + 1, close - i - 1);
      next = close + 1;
    } else {
      const size_t blank = commandLine.find(' ', i);
      token = commandLine.substr(i, blank == std::string::npos ? std::string::npos : blank - i);
      next = blank == std::string::npos ? commandLine.size() : blank + 1;
    }
    if (Command_Token(token, list, JobFileName) == TokenOutcome::JobFileFound) {
      result = false;  // the job file replaces whatever the line named before it
      break;
    }
    i = next;
  }
  if (!result) list.clear();
  return result;
}

bool Dir_Exist(const std::string& path) {
  return platform::DriveMap::instance().changeDirectory(driveForm(path));
}

bool File_Exist(const std::string& path) { return platform::isReadableFile(driveForm(path)); }

std::string CommandLine_Join(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    if (argument.empty() || argument.find(' ') != std::string::npos)
      line += '"' + argument + '"';
    else
      line += argument;
  }
  return line;
}

}  // namespace ravolk
