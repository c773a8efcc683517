// What the programs print for --help and --version.
#pragma once

#include <string>
#include <vector>

namespace ravolk {

// "NAME (Ravolk) VERSION" and the licence line, as GNU programs print it.
std::string ProgramInfo_Version(const std::string& programName);

// The --help text of the desktop program.
std::string ProgramInfo_RavolkUsage();

enum class InfoRequest { None, Help, Version };

// The desktop program's arguments ask for --help or --version (anywhere;
// --help wins). No other argument is an option: the rest is its command line.
InfoRequest ProgramInfo_Request(const std::vector<std::string>& arguments);

}  // namespace ravolk
