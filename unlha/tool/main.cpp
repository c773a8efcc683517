// unlha: the archiver library's command line. Joins its arguments into one
// command line, runs it through the same function as the library's entry,
// prints the report and exits 0 on success, 1 on failure (printing the code).
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "unlha/archiver/ArchiveReplacement.h"
#include "unlha/archiver/Archiver.h"
#include "unlha/archiver/CommandLine.h"
#include "unlha/archiver/ReturnCode.h"

namespace {

const char kUsage[] =
    "usage: unlha command [-switch...] archive[.LZH] [base\\] [files...]\n"
    "commands:\n"
    "  a  add files (replacing stored copies)   u  update: add new or newer files\n"
    "  l  list (v: with comments)                t  test the archive\n"
    "  e  extract (also x)                       d  delete members\n"
    "switches:\n"
    "  -x  keep folder names   -r  include sub-folders   -a  include hidden files\n"
    "  -w<dir>  work folder for the temporary archive\n"
    "  -jx<wild>  leave out matching names       -o5 -o6 -o7  method -lh5- -lh6- -lh7-\n"
    "environment: UNLHA_THREADS  number of compression threads\n";

// An interrupted run leaves the old archive as it was; take the temporary
// file away too.
void onSignal(int sig) {
  ravolk::unlha::removePendingTempFiles();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stdout);
    return 1;
  }
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, onSignal);

  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string report;
  const int code = ravolk::unlha::runArchiverCommand(ravolk::unlha::joinArguments(args), report);
  std::fputs(report.c_str(), stdout);
  if (code != ravolk::unlha::kOk) {
    std::fprintf(stderr, "unlha: failed with code %d (0x%04X): %s\n", code,
                 static_cast<unsigned>(code), ravolk::unlha::returnCodeName(code));
    return 1;
  }
  return 0;
}
