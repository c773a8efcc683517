// ravolk-batch's progress line: its text, its rewriting in place, and a run
// with the real library that shows it and leaves the log clean.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

#include "cli/BatchFrontEnd.h"
#include "cli/ProgressLine.h"
#include "platform/SettingsStore.h"
#include "tests/support/TempDrives.h"
#include "tests/support/TempSettingsHome.h"

namespace ravolk {
namespace {

TEST(ProgressLineText, MemberSizesAndPercent) {
  const struct {
    std::string member;
    uint64_t done, toDo;
    std::string text;
  } cases[] = {
      {"part3.txt", 12'500'000, 48'000'000, "part3.txt  12.5 / 48.0 MB  26%"},
      {"a.txt", 0, 0, "a.txt  0.0 / 0.0 MB  0%"},
      {"a.txt", 7, 7, "a.txt  0.0 / 0.0 MB  100%"},
      // A long name keeps its end, cut between two characters.
      {std::string(30, 'x') + "\\写真フォルダ\\会議メモ.txt", 1, 2,
       "..." + std::string(21, 'x') + "\\写真フォルダ\\会議メモ.txt  0.0 / 0.0 MB  50%"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgressLine_Text(c.member, c.done, c.toDo), c.text) << c.member;
}

TEST(ProgressLine, RewritesInPlaceAndBlanksItself) {
  std::ostringstream out;
  ProgressLine line(out);
  line.clear();  // nothing shown yet: nothing written
  EXPECT_EQ(out.str(), "");
  line.show("long-member-name.txt", 1, 2);
  line.show("b.txt", 2, 2);
  line.clear();
  const std::string first = ProgressLine_Text("long-member-name.txt", 1, 2);
  const std::string second = ProgressLine_Text("b.txt", 2, 2);
  const std::string pad(first.size() - second.size(), ' ');
  EXPECT_EQ(out.str(), "\r" + first + "\r" + second + pad + "\r" + std::string(second.size(), ' ') + "\r");
}

// Words drawn at random: compressible, but slow enough for a few reports.
std::string wordsText(size_t size, unsigned seed) {
  static const char* words[] = {"archive ", "folder ", "member ", "Photos ", "1997 ", "\r\n"};
  std::mt19937 rng(seed);
  std::string text;
  while (text.size() < size) text += words[rng() % 6];
  text.resize(size);
  return text;
}

TEST(ProgressLine, RunWithTheLibraryShowsProgressApartFromTheLog) {
  test::TempDrives drives;
  test::TempSettingsHome home;
  // The real library, on one thread so the folder lasts a few reports.
  struct Environment {
    Environment() {
      ::setenv("RAVOLK_SYSTEM_DIR", RAVOLK_BUILD_BIN_DIR, 1);
      ::setenv("UNLHA_THREADS", "1", 1);
    }
    ~Environment() {
      ::unsetenv("RAVOLK_SYSTEM_DIR");
      ::unsetenv("UNLHA_THREADS");
    }
  } environment;
  for (int i = 0; i < 8; ++i)
    drives.writeFile("C:\\Big\\part" + std::to_string(i) + ".txt", wordsText(3 << 20, i));
  drives.makeFolder("D:\\Arc");
  drives.makeFolder("D:\\Work");
  platform::IniSettingsStore(home.storeFolder()).write("RAVOLK", "Ravolk Win32", "TMP_DIR", "D:\\Work");
  BatchArguments arguments;
  arguments.outFolder = "D:\\Arc";
  arguments.tokens = {"C:\\Big"};

  std::ostringstream out, err, progress;
  EXPECT_EQ(BatchFrontEnd_Run(arguments, out, err, {}, &progress), kExitAllArchived) << err.str();
  EXPECT_NE(progress.str().find("\rpart"), std::string::npos) << progress.str();
  EXPECT_NE(progress.str().find("/ 25.2 MB"), std::string::npos) << progress.str();
  EXPECT_EQ(progress.str().back(), '\r');  // blanked before the folder's result
  EXPECT_EQ(out.str().find('\r'), std::string::npos);
  EXPECT_NE(out.str().find("全て終了しました"), std::string::npos);

  // No terminal: nothing but the log.
  std::ostringstream out2, err2;
  EXPECT_EQ(BatchFrontEnd_Run(arguments, out2, err2, {}), kExitAllArchived) << out2.str() << err2.str();
  EXPECT_EQ(out2.str().find('\r'), std::string::npos);
  EXPECT_EQ(err2.str().find('\r'), std::string::npos);
}

}  // namespace
}  // namespace ravolk
