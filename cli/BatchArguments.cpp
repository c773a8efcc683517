/*
 * Sorts the arguments of the batch program into options and tokens, in one pass from left to
 * right. A bad option stops the pass with the reason in error, and the fields filled so far stay
 * as they are, so a caller has to look at error before using the rest. Tokens are only collected
 * here; whether they name folders or job files is decided later.
 */
#include "cli/BatchArguments.h"

#include <cstdlib>

namespace ravolk {
namespace {

// A whole number from 1 to 4096, or 0.
unsigned jobCount(const std::string& text) {
  // Four digits at most keep atoi well inside the range of int. "0016" gives 16; "4097" passes
  // this test but fails the range below; "00001" is refused for its length. Signs and blanks are
  // refused as non-digits.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  const unsigned n = static_cast<unsigned>(std::atoi(text.c_str()));
  return n <= 4096 ? n : 0;
}

}  // namespace

BatchArguments BatchArguments_Parse(const std::vector<std::string>& arguments) {
  BatchArguments parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The empty test must precede argument[0]. An empty argument becomes a token, while a lone "-"
    // counts as an option and ends as unknown.
    if (optionsEnded || argument.empty() || argument[0] != '-') {
      parsed.tokens.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      // Parsing goes on after this, so help and error can both be set.
      parsed.help = true;
    } else if (argument == "--version") {
      parsed.version = true;
    } else if (argument == "--out" || argument == "-o") {
      if (i + 1 >= arguments.size()) {
        parsed.error = "option " + argument + " needs a folder";
        return parsed;
      }
      // The next argument is taken as the folder whatever it looks like: "--out --jobs" names a
      // folder "--jobs". When the option is repeated, the last one counts.
      parsed.outFolder = arguments[++i];
    } else if (argument.rfind("--out=", 0) == 0) {
      parsed.outFolder = argument.substr(6);
    } else if (argument == "--jobs" || argument == "-j" || argument.rfind("--jobs=", 0) == 0) {
      // The size test keeps index 6 in range for "-j" and "--jobs". In "--jobs=8" the value starts
      // at index 7; "-j8" matches no form and is an unknown option.
      const bool joined = argument.size() > 6 && argument[6] == '=';
      if (!joined && i + 1 >= arguments.size()) {
        parsed.error = "option " + argument + " needs a number";
        return parsed;
      }
      const std::string value = joined ? argument.substr(7) : arguments[++i];
      parsed.jobs = jobCount(value);
      // jobCount returns 0 for unusable text as well as for "0", so both get this message.
      if (parsed.jobs == 0) {
        parsed.error = "--jobs needs a number from 1 to 4096, not \"" + value + "\"";
        return parsed;
      }
    } else if (argument == "--serve-folders") {
      parsed.serveFolders = true;
    } else {
      parsed.error = "unknown option " + argument;
      return parsed;
    }
  }
  // Checked after the loop, this covers both "--out=" and an empty argument after "--out". Only
  // the last value matters: "--out=" followed by "--out C:\A" passes.
  if (parsed.outFolder && parsed.outFolder->empty()) parsed.error = "--out needs a folder";
  return parsed;
}

// Nothing ties this text to the parser or the exit codes, so a changed option, limit or status has
// to be changed here too.
std::string BatchArguments_Usage() {
  return R"(Usage: ravolk-batch [--out FOLDER] [--jobs N] ARG...

Archives every folder into one LZH archive named after it (C:\DATA\Photos 97
gives PHOTOS 97.LZH), in the output folder, with the options of Ravolk's
settings (the same archiver switches, sub-folders, hidden files, folder name
and upper-case names as the window uses). The settings are only read.

Each ARG is a folder, or one job-list file (.RVK) whose first line names the
output folder and whose other lines are the folders; arguments after the job
file are not looked at, and folders named before it are dropped. ARGs are
full paths: Windows form (C:\DATA) or host form (/home/ann/data). Anything
else is passed over with a note on stderr.

Options:
  -o, --out FOLDER  output folder; without it the job file's folder, else the
                    folder the window would open (default output folder or
                    the last one used), else the current folder
  -j, --jobs N      archive up to N folders at once (default 1: one after the
                    other); the run log still comes folder by folder in the
                    order of the list, and the archives are the same
  -h, --help        this text
  --version         the program's version
  --                every later argument is an ARG

The run log goes to stdout, one line per line as the run goes on; messages
(folders refused by the checks, a busy library) go to stderr. Ctrl-C stops the
run before the next folder (a second Ctrl-C ends the program at once); with
--jobs, the folders being archived are finished first. No room or a read-only
destination stops the run the same way.

Exit status:
  0   every folder was archived
  1   some folders were not archived (they are listed on stderr)
  2   the run stopped early: Ctrl-C, or the library reported no room or a
      read-only destination
  64  bad usage: no folder to archive, an unknown option, a missing output
      folder or an unreadable job-list file

Drives: paths are Windows paths over a drive map. By default C: is the host
root "/". RAVOLK_DRIVES overrides the map, e.g. "C=/;D=/media/usb". The
archiver library libunlha32.so is looked for where it is installed (beside the
program in a build tree), or in RAVOLK_SYSTEM_DIR when that is set.
See also: ravolk(1), unlha(1).
)";
}

}  // namespace ravolk
