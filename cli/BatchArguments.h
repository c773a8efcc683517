// The arguments of ravolk-batch: [--out FOLDER] [--jobs N] ARG...
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ravolk {

struct BatchArguments {
  std::optional<std::string> outFolder;  // --out FOLDER / --out=FOLDER
  std::vector<std::string> tokens;       // folders and job-list files, in order
  unsigned jobs = 1;                     // --jobs N: folders archived at once
  // --serve-folders (used by --jobs for the processes it starts): archive
  // into --out each folder named on the standard input, one after another,
  // and report each folder's log lines, messages and outcome (BatchJobs.h).
  bool serveFolders = false;
  bool help = false;
  bool version = false;
  std::string error;  // not empty: bad usage, this says why
};

// Every argument that begins with "-" is an option until "--"; after "--"
// every argument is a token.
BatchArguments BatchArguments_Parse(const std::vector<std::string>& arguments);

// The --help text.
std::string BatchArguments_Usage();

}  // namespace ravolk
