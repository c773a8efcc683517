// One function per archiver command. Each returns 0 or a ReturnCode and
// writes what it did into the report.
#pragma once

#include "unlha/archiver/CommandLine.h"
#include "unlha/archiver/Report.h"

namespace ravolk::unlha {

class FolderAhead;

// a, u; `ahead`: members read ahead for this call (see LookAhead.h), or null.
int runAddOrUpdate(const CommandOptions& options, Report& report, FolderAhead* ahead = nullptr);
int runDelete(const CommandOptions& options, Report& report);       // d
int runList(const CommandOptions& options, Report& report);         // l, v
int runTest(const CommandOptions& options, Report& report);         // t
int runExtract(const CommandOptions& options, Report& report);      // e, x

}  // namespace ravolk::unlha
