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
  // --one-folder (used by --jobs for each folder it starts): archive the one
  // folder token into --out, print its log lines only, exit by its outcome.
  bool oneFolder = false;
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
