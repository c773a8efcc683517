// Finds the files a command's file patterns name.
//
// The walk never follows a symbolic link (links are skipped with a line in
// the report, so a link loop cannot trap it), skips FIFOs, sockets and devices with a line
// in the report, leaves out the files it is told to (the archive itself and
// its temporary file), and refuses a name that is not UTF-8, naming the
// file. Two different files never end up under one stored name: without
// -x the later one is stored with its folder path, otherwise (or when that
// is taken too) the walk fails with kDuplicateName.
#pragma once

#include <sys/stat.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "unlha/archiver/CommandLine.h"
#include "unlha/archiver/Report.h"

namespace ravolk::unlha {

enum class SourceKind { File, Directory };

struct SourceEntry {
  std::string hostPath;    // where to read it
  std::string storedPath;  // UTF-8, '/'-joined, as it goes into the archive
  SourceKind kind = SourceKind::File;
  struct stat info {};     // lstat of hostPath
};

struct CollectResult {
  int code = 0;            // 0, or a ReturnCode
  std::string error;       // when code != 0
  std::vector<SourceEntry> entries;  // in walk order, no stored path twice
};

// (st_dev, st_ino) pairs never to be collected.
using FileIdSet = std::set<std::pair<dev_t, ino_t>>;

// The file patterns are taken as written on the command line; relative
// ones start from `baseDir` (host path; empty: the current folder). With
// `onPool`, the first folder's names are looked at on the pool's threads;
// a walk that runs on one of them already passes false.
CollectResult collectFiles(const CommandOptions& options, const std::string& baseDir,
                           const FileIdSet& leaveOut, Report& report, bool onPool = true);

}  // namespace ravolk::unlha
