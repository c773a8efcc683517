/*
 * Runs archiver command lines inside the test process, reads the archives back through the format
 * reader, and makes repeatable file contents, so that a test can compare what went in with what
 * came out. The current folder belongs to the whole process, so runIn must not overlap with other
 * code that uses relative paths. A failed folder change throws, while an unreadable archive is
 * recorded as a test failure and the test goes on.
 */
#include "tests/unlha/archiver/ArchiverTestSupport.h"

#include <dirent.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>

#include <gtest/gtest.h>

#include "unlha/archiver/Archiver.h"
#include "unlha/format/ArchiveReader.h"

namespace ravolk::test {

CommandRun runIn(const std::string& folder, const std::string& commandLine) {
  char saved[4096];
  if (!::getcwd(saved, sizeof saved)) throw std::runtime_error("getcwd");
  if (::chdir(folder.c_str()) != 0) throw std::runtime_error("chdir " + folder);
  CommandRun run;
  run.code = unlha::runArchiverCommand(commandLine, run.report);
  if (::chdir(saved) != 0) throw std::runtime_error("chdir back");
  return run;
}

std::vector<unlha::Member> readMembers(const std::string& archive) {
  unlha::FormatError error;
  auto reader = unlha::ArchiveReader::open(archive, &error);
  std::vector<unlha::Member> members;
  if (!reader) {
    ADD_FAILURE() << "cannot open " << archive << ": " << error.message;
    // ADD_FAILURE marks the test as failed without stopping it, so callers still get a list, here
    // an empty one.
    return members;
  }
  EXPECT_TRUE(reader->readAll(members)) << reader->error().message;
  return members;
}

std::vector<std::string> memberPaths(const std::string& archive) {
  std::vector<std::string> paths;
  for (const unlha::Member& m : readMembers(archive)) paths.push_back(m.path);
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string textBytes(size_t size, unsigned seed) {
  static const char* words[] = {"archive ", "folder ", "batch ", "the ", "of ", "LZH ",
                                "compress ", "run\n", "log ", "1997 ", "photos ", "and "};
  // The raw generator output is used because the standard fixes the sequence of mt19937, while the
  // distributions may differ between libraries.
  std::mt19937 rng(seed);
  std::string out;
  out.reserve(size + 16);
  while (out.size() < size) out += words[rng() % 12];
  // The last word may run past the size by up to 8 bytes, as "compress " has 9, and is cut here.
  out.resize(size);
  return out;
}

std::string noiseBytes(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xFF);
  return out;
}

std::vector<std::string> folderNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int shell(const std::string& command, std::string* output) {
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  // The output was read to its end first, since a child blocked on a full pipe would never exit
  // and this wait would hang.
  const int status = ::pclose(p);
  if (output) *output = text;
  // A command killed by a signal gives -1, as does a failed popen.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool mountTmpfs(const std::string& where, const std::string& size) {
  const std::string options = "size=" + size;
  return ::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

void unmountFs(const std::string& where) { ::umount2(where.c_str(), MNT_DETACH); }

}  // namespace ravolk::test
