/*
 * Checks the splitting of text into lines, and the writing and reading of lines in files named by
 * drive or host paths. The write tests look past the content at what surrounds it: permission
 * bits, names left in the folder, and a symbolic link at the target.
 */
#include "files/TextFile.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/TempDrives.h"

namespace ravolk {
namespace {

// Names come in the order readdir gives them, unsorted, so a comparison is dependable just for
// folders of one entry. A folder that cannot be opened gives an empty list.
std::vector<std::string> namesIn(const std::string& hostFolder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(hostFolder.c_str())) {
    while (dirent* entry = ::readdir(dir))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
        names.push_back(entry->d_name);
    ::closedir(dir);
  }
  return names;
}

TEST(LinesSplit, LineEnds) {
  // A final line end closes the last line and does not open another. In "a\r\r\nb" the first CR
  // ends "a" and the CR LF pair then ends an empty line.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\n\r\n", {"a", "b", "c", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(Lines_Split(text), lines) << text;
}

TEST(TextFileWrite, ReplacesThroughATemporaryFileAndKeepsMode) {
  test::TempDrives drives;
  drives.writeFile("C:\\a.txt", "old");
  const std::string host = drives.hostPath("C:\\a.txt");
  // A new file under the common umask 022 would get 0644, so 0640 shows whether the mode was
  // carried over.
  ASSERT_EQ(::chmod(host.c_str(), 0640), 0);

  ASSERT_TRUE(TextFile_Write("C:\\a.txt", {"new"}).ok());
  EXPECT_EQ(test::readHostFile(host), "new\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(host.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(namesIn(drives.root('C')), std::vector<std::string>{"a.txt"}) << "no leftovers";

  // A failed write leaves nothing behind either.
  EXPECT_FALSE(TextFile_Write("C:\\a.txt", {"😀"}).ok());
  EXPECT_EQ(namesIn(drives.root('C')), std::vector<std::string>{"a.txt"});
}

TEST(TextFileWrite, ALinkStaysALink) {
  test::TempDrives drives;
  drives.writeFile("D:\\target.txt", "old");
  const std::string link = drives.hostPath("C:\\link.txt");
  ASSERT_EQ(::symlink(drives.hostPath("D:\\target.txt").c_str(), link.c_str()), 0);

  ASSERT_TRUE(TextFile_Write("C:\\link.txt", {"new"}).ok());
  struct stat info {};
  // lstat examines the link itself, where stat would follow it and report the target's type.
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(test::readHostFile(drives.hostPath("D:\\target.txt")), "new\r\n");
}

TEST(TextFileWrite, HostPathsAreAccepted) {
  test::TempDrives drives;
  const std::string host = drives.root('D') + "/host.txt";
  ASSERT_TRUE(TextFile_Write(host, {"x"}).ok());
  EXPECT_EQ(test::readHostFile(host), "x\r\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(TextFile_Read("D:\\HOST.TXT", lines).ok()) << "names are found ignoring case";
  EXPECT_EQ(lines, std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace ravolk
