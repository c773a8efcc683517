// FileSource reads regular files only, and refuses anything else without
// blocking (a FIFO put where a file was would otherwise hang the archiver).
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "unlha/format/FileIo.h"

namespace ravolk::unlha {
namespace {

// Checks that FileSource opens a plain file and turns down a FIFO, a symbolic link and a folder
// with a reason. Each test works in a fresh temporary folder and uses fixed entry names, which
// TearDown relies on to empty it.
class FileSourceOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the X's in place, so the
    // folder's name is known only after the call.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fileio-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    for (const char* name : {"plain", "fifo", "link", "folder"}) {
      const std::string path = dir + "/" + name;
      // unlink fails on a folder, so rmdir takes it. A name the test did not create fails both
      // calls, which does no harm. The parent can be removed only once it is empty.
      if (::unlink(path.c_str()) != 0) ::rmdir(path.c_str());
    }
    ::rmdir(dir.c_str());
  }
  std::string dir;
};

TEST_F(FileSourceOpen, ReadsARegularFile) {
  const std::string path = dir + "/plain";
  // The temporary stream is destroyed at the end of the statement, so the bytes are on file before
  // open is called.
  std::ofstream(path, std::ios::binary) << "some bytes";
  FormatError error;
  auto source = FileSource::open(path, &error);
  ASSERT_NE(source, nullptr) << error.message;
  uint8_t buf[64];
  const size_t n = source->read(buf, sizeof buf);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "some bytes");
  // A read of 0 with no error set is the end of the file.
  EXPECT_EQ(source->read(buf, sizeof buf), 0u);
  EXPECT_FALSE(source->error());
}

TEST_F(FileSourceOpen, RefusesWhatIsNotARegularFile) {
  std::ofstream(dir + "/plain") << "x";
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  // The target is relative to the link's own folder and names the regular file made above, so the
  // refusal is due to the link itself.
  ASSERT_EQ(::symlink("plain", (dir + "/link").c_str()), 0);
  ASSERT_EQ(::mkdir((dir + "/folder").c_str(), 0700), 0);
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"fifo", "not a regular file"},  // with no writer, a plain open would block here
      {"link", "symbolic link"},
      {"folder", "not a regular file"},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/" + c.name;
    FormatError error;
    EXPECT_EQ(FileSource::open(path, &error), nullptr) << c.name;
    EXPECT_TRUE(error) << c.name;
    // The message has to name the path as well as the reason.
    EXPECT_NE(error.message.find(path), std::string::npos) << error.message;
    EXPECT_NE(error.message.find(c.why), std::string::npos) << error.message;
  }
}

}  // namespace
}  // namespace ravolk::unlha
