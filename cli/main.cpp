// ravolk-batch: the batch run without the window.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/ProgramInfo.h"
#include "cli/BatchArguments.h"
#include "cli/BatchFrontEnd.h"
#include "cli/BatchJobs.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

// The first Ctrl-C asks the run to stop before the next folder; a second one
// ends the program (and the folders that --jobs is running) at once.
// Interrupted system calls restart, so the folder being archived finishes
// normally.
void onInterrupt(int sig) {
  if (!interrupted) {
    interrupted = 1;
    return;
  }
  ravolk::BatchJobs_InterruptChildren();
  signal(sig, SIG_DFL);
  raise(sig);
}

void catchInterrupt() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const ravolk::BatchArguments parsed = ravolk::BatchArguments_Parse(arguments);
  if (parsed.help) {
    std::cout << ravolk::BatchArguments_Usage();
    return ravolk::kExitAllArchived;
  }
  if (parsed.version) {
    std::cout << ravolk::ProgramInfo_Version("ravolk-batch");
    return ravolk::kExitAllArchived;
  }
  if (!parsed.error.empty()) {
    std::cerr << "ravolk-batch: " << parsed.error << " (see --help)" << std::endl;
    return ravolk::kExitUsage;
  }
  // A child of --jobs keeps the default: its parent takes the Ctrl-C.
  if (!parsed.serveFolders) catchInterrupt();
  // The progress line only on a terminal: a file or a pipe gets the log alone.
  std::ostream* progress = ::isatty(STDERR_FILENO) ? &std::cerr : nullptr;
  return ravolk::BatchFrontEnd_Run(parsed, std::cout, std::cerr,
                                   [] { return interrupted != 0; }, progress);
}
