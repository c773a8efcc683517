// The archiver's command line:
//   [command] [-switch...] archive[.LZH] [base\] [files...]
//
// Arguments are separated by blanks; a double quotation mark starts and ends
// a quoted stretch (the marks are dropped, nothing is escaped, so "-wC:\" is
// the switch -wC:\). Switches take the prefix '-' or '/', in either case of
// letters. When any switch uses '-', a '/' at the start of an argument is a
// folder separator, so host paths such as /home/ann/a.lzh are plain names.
// Without '-' switches, an argument that starts with '/' is a switch only
// when the rest is one of the switches and the argument is not a path: it
// names no existing file or folder, and no new file in an existing folder.
#pragma once

#include <string>
#include <vector>

namespace ravolk::unlha {

enum class Command { Add, Update, List, VerboseList, Test, Extract, Delete };

struct CommandOptions {
  Command command = Command::List;
  bool storePaths = false;   // -x: keep folder names in stored paths
  bool recurse = false;      // -r: walk sub-folders
  bool includeHidden = false;  // -a: names beginning with a dot
  std::string workDir;       // -w<dir>, as written (empty: beside the archive)
  std::vector<std::string> excludes;  // -jx<wild>, as written
  int method = 5;            // -o5 / -o6 / -o7
  int effort = 0;            // -e1 .. -e9 (ours); 0: the method's default

  std::string archive;       // as written, ".LZH" added when it had no extension
  std::string baseDir;       // "base\" argument, as written (empty when none)
  std::vector<std::string> files;  // file patterns, as written
};

struct ParsedCommand {
  int code = 0;              // 0, or kBadCommand / kBadSwitch / kNoArchiveName
  std::string error;         // one line saying what was wrong
  CommandOptions options;
};

// Splits a command line into arguments by the quoting rule above.
std::vector<std::string> splitArguments(const std::string& commandLine);

// Joins arguments into one command line, quoting those that hold blanks
// (the inverse of splitArguments for arguments without quotation marks).
std::string joinArguments(const std::vector<std::string>& arguments);

ParsedCommand parseCommandLine(const std::string& commandLine);

}  // namespace ravolk::unlha
