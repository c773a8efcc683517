// The arguments of ravolk-batch: [--out FOLDER] ARG...
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ravolk {

struct BatchArguments {
  std::optional<std::string> outFolder;  // --out FOLDER / --out=FOLDER
  std::vector<std::string> tokens;       // folders and job-list files, in order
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
