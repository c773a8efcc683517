// Finding and binding the archiver library.
#include <gtest/gtest.h>

#include "engine/ArchiverLibrary.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDir.h"

namespace ravolk {
namespace {

using test::FakeLibrary;
using test::ScopedEnv;
using test::TempDir;

TEST(DllCheck, BindsThePresentLibrary) {
  // Must come before Dll_Check, since it decides which library is found. Variables the fake reads
  // are set before the call that uses them.
  FakeLibrary fake;
  ScopedEnv version("FAKE_UNLHA_VERSION", "250");
  ScopedEnv output("FAKE_UNLHA_OUTPUT", "library text");
  ArchiverLibrary library;
  library.Dll_Check();
  EXPECT_EQ(library.DllFound, kTrue);
  EXPECT_EQ(library.DllVersion, 250);
  EXPECT_EQ(fake.backgroundLog(), "1\n");  // background mode set once, with 1

  EXPECT_EQ(library.Unlha(nullptr, "l x.lzh"), 0);
  EXPECT_EQ(library.outputText(), "library text");
  // The buffer keeps its full fixed size whatever the library writes, so its length says nothing
  // about the text; outputText() gives the text alone.
  EXPECT_EQ(library.DllOutput.size(), ArchiverLibrary::kOutputSize);
  ASSERT_EQ(fake.calls().size(), 1u);
  EXPECT_EQ(fake.calls()[0].command, "l x.lzh");
}

// A library without our progress entry works as before: the call still
// goes through the front end's runner, and no progress is reported.
TEST(DllCheck, LibraryWithoutTheProgressEntryRunsThroughTheHooks) {
  FakeLibrary fake;
  ArchiverLibrary library;
  library.Dll_Check();
  ASSERT_EQ(library.DllFound, kTrue);
  EXPECT_FALSE(library.hasProgressEntry());
  int runs = 0, reports = 0;
  LibraryCallHooks hooks;
  // The runner has to make the call itself and hand its result back, because that value becomes
  // the result of Unlha.
  hooks.runCall = [&](const std::function<int()>& call) {
    ++runs;
    return call();
  };
  hooks.progress = [&](const std::string&, uint64_t, uint64_t) {
    ++reports;
    return false;
  };
  library.setCallHooks(hooks);
  EXPECT_EQ(library.Unlha(nullptr, "a x.lzh"), 0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(fake.calls().size(), 1u);
}

TEST(DllCheck, AbsentOrUnbindableLibraryLeavesDllFoundFalse) {
  TempDir empty;
  TempDir notLibrary;
  // The file exists and has the right name but can't be loaded, so finding it is not enough for
  // DllFound.
  test::writeHostFile(notLibrary.file("libunlha32.so"), "this is text, not a library\n");
  TempDir folderNamedLikeIt;
  test::makeHostFolders(folderNamedLikeIt.file("libunlha32.so"));

  const struct {
    const char* what;
    std::string systemDir;
  } cases[] = {
      {"missing", empty.path()},
      {"not a shared library", notLibrary.path()},
      {"missing three entries", FAKE_SYSTEM_PARTIAL_DIR},
      {"a folder of that name", folderNamedLikeIt.path()},
  };
  // Each row gets its own search folder and a new object, so nothing bound in one row can carry
  // over to the next.
  for (const auto& c : cases) {
    FakeLibrary fake(c.systemDir);
    ArchiverLibrary library;
    library.DllFound = kTrue;  // must be cleared
    library.Dll_Check();
    EXPECT_EQ(library.DllFound, kFalse) << c.what;
    EXPECT_EQ(library.Unlha(nullptr, "a x.lzh"), -1) << c.what;  // nothing bound, no crash
    EXPECT_TRUE(fake.calls().empty()) << c.what;
  }
}

// One object is checked twice, with the library present and then absent. The second check has to
// drop the old binding, not just fail to make a new one.
TEST(DllCheck, ACheckAfterTheLibraryWentAwayUnbinds) {
  ArchiverLibrary library;
  {
    FakeLibrary fake;
    library.Dll_Check();
    ASSERT_EQ(library.DllFound, kTrue);
  }
  TempDir empty;
  FakeLibrary fake(empty.path());
  library.Dll_Check();
  EXPECT_EQ(library.DllFound, kFalse);
  // With nothing bound this query answers 0, whereas Unlha answers -1.
  EXPECT_EQ(library.UnlhaGetRunning(), 0);
}

}  // namespace
}  // namespace ravolk
