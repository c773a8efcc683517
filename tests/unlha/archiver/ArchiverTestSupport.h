// Helpers for the archiver's tests: running command lines in a folder,
// reading archives back, making files.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "unlha/format/Member.h"

namespace ravolk::test {

struct CommandRun {
  int code = 0;
  std::string report;
};

// Runs a command line through the archiver with `folder` as the current
// folder (restored afterwards).
CommandRun runIn(const std::string& folder, const std::string& commandLine);

// Members of an archive read back with our reader (fails the test on damage).
std::vector<unlha::Member> readMembers(const std::string& archive);
std::vector<std::string> memberPaths(const std::string& archive);

// Deterministic contents: text-like (compressible) or noise (not).
std::string textBytes(size_t size, unsigned seed);
std::string noiseBytes(size_t size, unsigned seed);

// Names in a folder, sorted (without "." and "..").
std::vector<std::string> folderNames(const std::string& folder);

// Runs a shell command; returns its exit status and collects its output.
int shell(const std::string& command, std::string* output = nullptr);

// True when a tmpfs of the given size could be mounted at `where` (root
// and a kernel that allows it); the caller unmounts with unmountFs.
bool mountTmpfs(const std::string& where, const std::string& size);
void unmountFs(const std::string& where);

}  // namespace ravolk::test
