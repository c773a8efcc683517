#include "unlha/archiver/Archiver.h"

#include <atomic>
#include <memory>
#include <exception>
#include <new>

#include "unlha/archiver/ArchiveAccess.h"
#include "unlha/archiver/CommandLine.h"
#include "unlha/archiver/Commands.h"
#include "unlha/archiver/LookAhead.h"
#include "unlha/archiver/ReturnCode.h"

namespace ravolk::unlha {
namespace {

std::atomic<bool> running{false};

int dispatch(const CommandOptions& options, Report& report, FolderAhead* ahead) {
  switch (options.command) {
    case Command::Add:
    case Command::Update: return runAddOrUpdate(options, report, ahead);
    case Command::Delete: return runDelete(options, report);
    case Command::List:
    case Command::VerboseList: return runList(options, report);
    case Command::Test: return runTest(options, report);
    case Command::Extract: return runExtract(options, report);
  }
  return failWith(report, kBadCommand, "unknown command");
}

}  // namespace

bool archiverRunning() { return running.load(); }

int runArchiverCommand(const std::string& commandLine, std::string& reportText) {
  Report report;
  bool expected = false;
  if (!running.compare_exchange_strong(expected, true)) {
    failWith(report, kAlreadyRunning, "another call of the archiver is running");
    reportText = report.text();
    return kAlreadyRunning;
  }
  int code = kOk;
  std::shared_ptr<FolderAhead> ahead;
  try {
    ahead = claimReadAhead(commandLine);
    const ParsedCommand parsed = parseCommandLine(commandLine);
    code = parsed.code != kOk ? failWith(report, parsed.code, parsed.error)
                              : dispatch(parsed.options, report, ahead.get());
  } catch (const std::bad_alloc&) {
    code = failWith(report, kNoMemory, "out of memory");
  } catch (const std::exception& e) {
    code = failWith(report, kInternal, e.what());
  } catch (...) {
    code = failWith(report, kInternal, "unexpected failure");
  }
  if (ahead) releaseReadAhead(*ahead);
  // No room or a read-only destination stops the caller's run: nothing
  // read ahead for its later calls is kept.
  if (code == kDiskFull || code == kReadOnly) expectCalls({});
  try {
    reportText = report.text();
  } catch (...) {
    reportText.clear();
  }
  running.store(false);
  return code;
}

}  // namespace ravolk::unlha
