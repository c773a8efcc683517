// One function per archiver command. Each returns 0 or a ReturnCode and
// writes what it did into the report.
#pragma once

#include "unlha/archiver/CommandLine.h"
#include "unlha/archiver/Report.h"

namespace ravolk::unlha {

int runAddOrUpdate(const CommandOptions& options, Report& report);  // a, u
int runDelete(const CommandOptions& options, Report& report);       // d
int runList(const CommandOptions& options, Report& report);         // l, v
int runTest(const CommandOptions& options, Report& report);         // t
int runExtract(const CommandOptions& options, Report& report);      // e, x

}  // namespace ravolk::unlha
