/*
 * Builds the texts for --help and --version and finds which of the two, if either, the arguments
 * ask for. Nothing is printed here: the caller writes the returned text.
 */
#include "app/ProgramInfo.h"

#include <algorithm>

namespace ravolk {

std::string ProgramInfo_Version(const std::string& programName) {
  // RAVOLK_VERSION must be a string literal, since it is joined to its neighbours at compile time,
  // before the + runs.
  return programName + " (Ravolk) " RAVOLK_VERSION "\n";
}

std::string ProgramInfo_RavolkUsage() {
  // In a raw string the backslashes of C:\DATA need no doubling, and line breaks print as they
  // stand.
  return R"(Usage: ravolk [FOLDER...] [JOBFILE.RVK]
       ravolk /U
       ravolk --help | --version

Opens Ravolk's window, which archives many folders in one run: every folder of
the batch list becomes one LZH archive named after it (C:\DATA\Photos 97 gives
PHOTOS 97.LZH) in the output folder.

Each FOLDER is added to the batch list, in order; paths are full paths in
Windows form (C:\DATA) or host form (/home/ann/data), written between double
quotes when they hold a blank. The first job-list file (.RVK) named loads its
folders and output folder in place of the folders named before it; later
arguments are not looked at. Anything else is passed over.

  /U         ask whether to delete Ravolk's settings, then end
  --help     this text
  --version  the program's version

Settings: $XDG_CONFIG_HOME/ravolk/RAVOLK.ini (default ~/.config).
Drives: by default C: is the host root "/"; RAVOLK_DRIVES overrides the map,
e.g. "C=/;D=/media/usb". RAVOLK_SYSTEM_DIR names the folder of the archiver
library libunlha32.so in place of the installed one.
See also: ravolk-batch(1), unlha(1).
)";
}

InfoRequest ProgramInfo_Request(const std::vector<std::string>& arguments) {
  // Matches whole arguments, case included: neither "--HELP" nor "--help=x" counts.
  auto given = [&arguments](const char* option) {
    return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
  };
  if (given("--help")) return InfoRequest::Help;
  if (given("--version")) return InfoRequest::Version;
  return InfoRequest::None;
}

}  // namespace ravolk
