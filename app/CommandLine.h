// The program's command line: the uninstall switch, source folders and one
// job-list file (".RVK").
//
// Tokens are separated by blanks (not tabs); a token may be written between
// double quotes. Each token is made a long full path first (host paths such as
// /home/ann/x are accepted and turned into drive form); an existing folder is
// appended to the list, the first readable ".RVK" file ends the reading.
#pragma once

#include <string>
#include <vector>

namespace ravolk {

// The whole command line, upper-cased, is "/U".
bool Command_IsUninstall(const std::string& commandLine);

enum class TokenOutcome {
  PassedOver,    // empty, not a full path, or neither a folder nor a job file
  FolderAdded,   // the folder (long form) was appended to the list
  JobFileFound,  // JobFileName was set; the reading stops here
};

// Processes one token: the step Command_Read takes for each token, for front
// ends that get their arguments one by one.
TokenOutcome Command_Token(const std::string& token, std::vector<std::string>& list,
                           std::string& JobFileName);

// True when the line was read to its end without naming a job-list file.
// False when it named one (JobFileName then holds it) or had an unclosed
// double quote; the list is emptied in both cases.
bool Command_Read(const std::string& commandLine, std::vector<std::string>& list,
                  std::string& JobFileName);

// The path names an existing folder. On success the folder becomes the
// current folder of its drive (the current drive does not change).
bool Dir_Exist(const std::string& path);

// The path names a file that can be opened for reading.
bool File_Exist(const std::string& path);

// Joins program arguments into one command line, writing an argument that
// holds a blank (or is empty) between double quotes. The line has no way to
// carry an argument holding both a blank and a double quote.
std::string CommandLine_Join(const std::vector<std::string>& arguments);

}  // namespace ravolk
