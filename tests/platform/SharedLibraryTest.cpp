/*
 * Loads a small test plugin through SharedLibrary, calls into it and checks what is left after
 * close. Files that cannot be loaded must leave the object closed and with an error text.
 */
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace ravolk::platform {
namespace {

TEST(SharedLibrary, BindsAndCallsAnEntry) {
  SharedLibrary library;
  ASSERT_TRUE(library.open(RAVOLK_TEST_PLUGIN)) << library.error();
  EXPECT_TRUE(library.isOpen());
  using Answer = int (*)(int);
  // The cast is not checked, so Answer must match the plugin's function exactly.
  auto answer = reinterpret_cast<Answer>(library.symbol("ravolk_test_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(20), 41);
  EXPECT_EQ(library.symbol("no_such_entry"), nullptr);
  library.close();
  EXPECT_FALSE(library.isOpen());
  // Closing ends all lookups; the pointer in answer must not be called from here on.
  EXPECT_EQ(library.symbol("ravolk_test_answer"), nullptr);
}

TEST(SharedLibrary, MissingOrBrokenFilesAreNotLoadable) {
  test::TempDir dir;
  test::writeHostFile(dir.file("libunlha32.so"), "not a library");
  for (const std::string& path : {dir.file("missing.so"), dir.file("libunlha32.so"), dir.path()}) {
    SharedLibrary library;
    EXPECT_FALSE(library.open(path)) << path;
    EXPECT_FALSE(library.isOpen());
    EXPECT_FALSE(library.error().empty());
  }
  // A bare name means a file of that name here, never a search of the
  // library path.
  SharedLibrary library;
  // The system loader would find this name in its own search folders, so false shows that no
  // search took place.
  EXPECT_FALSE(library.open("libc.so.6"));
}

}  // namespace
}  // namespace ravolk::platform
