// unlha: the archiver library's command line. Joins its arguments into one
// command line, runs it through the same function as the library's entry,
// prints the report and exits 0 on success; on failure it prints the code
// and exits with the code's low byte, so that every failure has a status of
// its own. Bad usage (no arguments) exits 1.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "unlha/archiver/ArchiveReplacement.h"
#include "unlha/archiver/Archiver.h"
#include "unlha/archiver/CommandLine.h"
#include "unlha/archiver/ReturnCode.h"

namespace {

using namespace ravolk::unlha;

const char kUsage[] =
    "usage: unlha command [-switch...] archive[.LZH] [base/] [files...]\n"
    "       unlha --help | --version\n"
    "commands:\n"
    "  a  add files (replacing stored copies)   u  update: add new or newer files\n"
    "  l  list (v: with comments)                t  test the archive\n"
    "  e  extract (also x)                       d  delete members\n"
    "switches (prefix - or /, either case; letters combine: -xr):\n"
    "  -x  keep folder names   -r  include sub-folders   -a  include hidden files\n"
    "  -w<dir>  work folder for the temporary archive\n"
    "  -jx<wild>  leave out matching names       -o5 -o6 -o7  method -lh5- -lh6- -lh7-\n"
    "  -e1 .. -e9  effort, quickest to smallest (a switch of ours; default -e6\n"
    "              for -lh5-, -e5 for -lh6-, -e4 for -lh7-)\n"
    "  -+  accepted (there are no user defaults to ignore)\n"
    "  When any switch is written with '-', every argument starting with '/' is a\n"
    "  path. Otherwise such an argument is a switch only when it reads as one and\n"
    "  is not a path (an existing file or folder, or a new file in an existing one).\n"
    "base/: the folder files are taken from (a, u) or extracted into (e, x; made\n"
    "  when missing); it ends with '/' or '\\'.\n"
    "environment: UNLHA_THREADS  number of compression threads\n";

void printUsage() {
  std::fputs(kUsage, stdout);
  std::fputs("exit status: 0 success, 1 bad usage, otherwise the low byte of the code:\n", stdout);
  for (int code : failureCodes()) {
    std::printf("  %3d  %5d (0x%04X)  %s\n", exitStatusFor(code), code, static_cast<unsigned>(code),
                returnCodeName(code));
  }
}

// An interrupted run leaves the old archive as it was; take the temporary
// file away too.
void onSignal(int sig) {
  removePendingTempFiles();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    printUsage();
    return 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    printUsage();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("unlha %d.%02d\n", kArchiverVersion / 100, kArchiverVersion % 100);
    return 0;
  }
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, onSignal);

  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string report;
  const int code = runArchiverCommand(joinArguments(args), report);
  std::fputs(report.c_str(), stdout);
  if (code != kOk) {
    std::fprintf(stderr, "unlha: failed with code %d (0x%04X): %s\n", code, static_cast<unsigned>(code),
                 returnCodeName(code));
  }
  return exitStatusFor(code);
}
