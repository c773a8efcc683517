// The archiver's single way in: one command line, one return code, one
// report. The C entries of libunlha32.so and the `unlha` tool both call it.
#pragma once

#include <string>

namespace ravolk::unlha {

// Our version, as UnlhaGetVersion reports it: 100 reads as 1.00.
inline constexpr unsigned short kArchiverVersion = 100;

// Runs the command line and returns 0 or a ReturnCode; `report` receives
// what was done, or why it failed. Only one call runs at a time in a
// process: a call made while another is running returns kAlreadyRunning at
// once. Never throws.
int runArchiverCommand(const std::string& commandLine, std::string& report);

// True while a call of runArchiverCommand is in progress.
bool archiverRunning();

}  // namespace ravolk::unlha
