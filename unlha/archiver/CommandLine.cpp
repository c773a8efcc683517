/*
 * Turns a command line into CommandOptions. splitArguments cuts the line at blanks outside quotes;
 * parseCommandLine then applies the switches wherever they stand and reads the remaining words by
 * position: command, archive, base folder, files. The first error ends the parsing, with its code
 * and text in the result. joinArguments goes the other way and builds a line from separate
 * arguments.
 */
#include "unlha/archiver/CommandLine.h"

#include <sys/stat.h>

#include <cctype>

#include "unlha/archiver/ReturnCode.h"

namespace ravolk::unlha {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The cast matters for bytes above 0x7F: as negative chars they would be outside the range tolower
// accepts.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool existsOnHost(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Applies one switch argument (without its prefix) to the options.
bool applySwitch(const std::string& body, CommandOptions& options, std::string& error) {
  if (body.empty()) {
    error = "empty switch";
    return false;
  }
  // w, j, o and e use up the whole argument, so they are recognised only as its first letter. In
  // -rw/tmp the r is accepted and the w is then refused as unknown.
  const char first = lower(body[0]);
  if (first == 'w') {
    if (body.size() < 2) {
      error = "switch -w needs a folder";
      return false;
    }
    // The rest is taken with its case kept: -w/tmp gives the folder /tmp.
    options.workDir = body.substr(1);
    return true;
  }
  if (first == 'j') {
    if (body.size() < 3 || lower(body[1]) != 'x') {
      error = "unknown switch -" + body;
      return false;
    }
    // -jx*.bak excludes *.bak. The length test above refuses a bare -jx, which would add an empty
    // pattern.
    options.excludes.push_back(body.substr(2));
    return true;
  }
  if (first == 'o') {
    if (body.size() == 2 && body[1] >= '5' && body[1] <= '7') {
      options.method = body[1] - '0';
      return true;
    }
    error = "unknown switch -" + body + " (use -o5, -o6 or -o7)";
    return false;
  }
  if (first == 'e') {
    if (body.size() == 2 && body[1] >= '1' && body[1] <= '9') {
      options.effort = body[1] - '0';
      return true;
    }
    error = "unknown switch -" + body + " (use -e1 to -e9)";
    return false;
  }
  // Letters that combine in one argument: -xra, -x, -+.
  for (char c : body) {
    switch (lower(c)) {
      case 'x': options.storePaths = true; break;
      case 'r': options.recurse = true; break;
      case 'a': options.includeHidden = true; break;
      case '+': break;  // there are no user defaults to ignore
      default:
        error = std::string("unknown switch -") + c + " in -" + body;
        return false;
    }
  }
  return true;
}

// A '/' token is a switch only when it reads as one and names nothing on
// the host: no existing file or folder, nor a new file in an existing
// folder (so /home/ann/new.lzh stays a path while /x and /w/tmp
// are switches).
bool isSlashSwitch(const std::string& arg) {
  if (arg.size() < 2 || arg[0] != '/') return false;
  // A trial run on throwaway options, so that a token which turns out to be a path leaves no trace
  // in the real ones.
  CommandOptions scratch;
  std::string error;
  if (!applySwitch(arg.substr(1), scratch, error)) return false;
  if (existsOnHost(arg)) return false;
  const size_t lastSlash = arg.rfind('/');
  // /work/new.lzh reads as switch w with a folder, but stays a path when /work exists. A token
  // whose only slash is the first has no folder to test, as its parent is the root.
  return lastSlash == 0 || !existsOnHost(arg.substr(0, lastSlash));
}

// e and x both mean Extract. `command` is left alone when the word is not known.
bool commandFromWord(const std::string& word, Command& command) {
  if (word.size() != 1) return false;
  switch (lower(word[0])) {
    case 'a': command = Command::Add; return true;
    case 'u': command = Command::Update; return true;
    case 'l': command = Command::List; return true;
    case 'v': command = Command::VerboseList; return true;
    case 't': command = Command::Test; return true;
    case 'e':
    case 'x': command = Command::Extract; return true;
    case 'd': command = Command::Delete; return true;
    default: return false;
  }
}

// The dot must come after the last separator and have something behind it. In C:\a.b\data the last
// dot is at 4 and the last separator at 6, so the name has no extension.
bool hasExtension(const std::string& path) {
  const size_t sep = path.find_last_of("\\/:");
  const size_t dot = path.rfind('.');
  return dot != std::string::npos && (sep == std::string::npos || dot > sep) &&
         dot + 1 < path.size();
}

bool endsWithSeparator(const std::string& s) {
  return !s.empty() && (s.back() == '\\' || s.back() == '/');
}

}  // namespace

// Quotes are dropped and may open in mid-argument: "a b"c gives the single argument a bc. A quote
// left open runs to the end of the line.
std::vector<std::string> splitArguments(const std::string& line) {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      // Lets "" count as an argument, although it adds no character.
      inArgument = true;
    } else if (isBlank(c) && !quoted) {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current.push_back(c);
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(current);
  return args;
}

std::string joinArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& arg : arguments) {
    if (!line.empty()) line.push_back(' ');
    // An empty argument needs its quotes, or splitArguments would not find it again.
    const bool needsQuotes =
        arg.empty() || arg.find_first_of(" \t") != std::string::npos;
    if (needsQuotes) line.push_back('"');
    line += arg;
    if (needsQuotes) line.push_back('"');
  }
  return line;
}

ParsedCommand parseCommandLine(const std::string& commandLine) {
  ParsedCommand parsed;
  CommandOptions& options = parsed.options;
  const std::vector<std::string> args = splitArguments(commandLine);

  // One dash switch anywhere turns off slash switches for the whole line, including tokens before
  // it. In a -x /w/tmp the last token is therefore the archive name, not a work folder.
  bool dashStyle = false;
  for (const std::string& arg : args) {
    if (arg.size() >= 2 && arg[0] == '-') dashStyle = true;
  }

  std::vector<std::string> words;
  for (const std::string& arg : args) {
    const bool isSwitch = (arg.size() >= 2 && arg[0] == '-') ||
                          (!dashStyle && isSlashSwitch(arg));
    if (isSwitch) {
      if (!applySwitch(arg.substr(1), options, parsed.error)) {
        parsed.code = kBadSwitch;
        return parsed;
      }
    } else {
      words.push_back(arg);
    }
  }

  // Returns a copy of `parsed` with the error filled in, so each check below can leave in one
  // statement.
  auto fail = [&](int code, std::string message) {
    parsed.code = code;
    parsed.error = std::move(message);
    return parsed;
  };
  // A one-letter first word is the command; any other first word is the
  // archive, listed.
  size_t next = 0;
  if (!words.empty() && words[0].size() == 1) {
    if (!commandFromWord(words[0], options.command)) return fail(kBadCommand, "unknown command " + words[0]);
    next = 1;
  }
  if (next >= words.size()) return fail(kNoArchiveName, "no archive named");
  if (words[next].empty()) return fail(kNoArchiveName, "the archive name is empty");
  options.archive = words[next++];
  if (!hasExtension(options.archive)) options.archive += ".LZH";
  // Only the word right after the archive can be the base folder; a later word that ends in a
  // separator is kept among the files.
  if (next < words.size() && endsWithSeparator(words[next])) options.baseDir = words[next++];
  options.files.assign(words.begin() + static_cast<std::ptrdiff_t>(next), words.end());
  for (const std::string& file : options.files) {
    // An empty name would otherwise stand for the whole folder.
    if (file.empty()) return fail(kNoFiles, "empty file name");
  }
  return parsed;
}

}  // namespace ravolk::unlha
