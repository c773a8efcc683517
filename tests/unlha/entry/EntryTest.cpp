// The four C entries of libunlha32.so, bound at run time the way the
// program binds them.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "unlha/entry/UnlhaEntries.h"

namespace {

// Runs the archiver library through the same C interface a host program sees. Each test loads the
// shared object afresh in SetUp, looks up its entries by name, and calls them through the typed
// pointers kept in the fixture. TearDown closes the handle once the test is done. The tests cover
// what the library exports, how a message is cut to the caller's buffer, and how a second call is
// turned away while a first still works on another thread.
class Entries : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves undefined functions at load time, so a missing one fails here with a
    // dlerror text and not in the middle of a call. RTLD_LOCAL keeps the library's symbols out of
    // the global scope, so lookups have to go through this handle.
    handle = ::dlopen(UNLHA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    unlha = reinterpret_cast<UnlhaEntry>(::dlsym(handle, ravolk::kUnlhaSymbol));
    getRunning = reinterpret_cast<UnlhaGetRunningEntry>(::dlsym(handle, ravolk::kUnlhaGetRunningSymbol));
    getVersion = reinterpret_cast<UnlhaGetVersionEntry>(::dlsym(handle, ravolk::kUnlhaGetVersionSymbol));
    setBackground = reinterpret_cast<UnlhaSetBackGroundModeEntry>(
        ::dlsym(handle, ravolk::kUnlhaSetBackGroundModeSymbol));
    ASSERT_TRUE(unlha && getRunning && getVersion && setBackground);
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT in SetUp, when handle may still be null.
    if (handle) ::dlclose(handle);
  }
  void* handle = nullptr;
  UnlhaEntry unlha = nullptr;
  UnlhaGetRunningEntry getRunning = nullptr;
  UnlhaGetVersionEntry getVersion = nullptr;
  UnlhaSetBackGroundModeEntry setBackground = nullptr;
};

TEST_F(Entries, OnlyTheFourEntriesAreExported) {
  // The C++ code linked into the library stays hidden (here: the codec's
  // ravolk::unlha::crc16), so it cannot clash with the program's own.
  EXPECT_EQ(::dlsym(handle, "_ZN6ravolk5unlha5crc16EtPKhm"), nullptr);
  EXPECT_EQ(getVersion(), 100);
  EXPECT_NE(setBackground(1), 0);
  EXPECT_EQ(getRunning(), 0);
}

TEST_F(Entries, OutputBufferIsCutAndTerminatedAtAnySize) {
  char big[4096];
  EXPECT_EQ(unlha(nullptr, "q x.lzh", big, sizeof big), 0x801C);
  EXPECT_NE(std::strstr(big, "unknown command q"), nullptr) << big;
  const size_t full = std::strlen(big);

  // Size 1 leaves room for the terminator alone. Size 7 takes six characters of the message and a
  // NUL at small[6], so small[7] must keep its 'X'.
  for (unsigned size : {1u, 2u, 7u}) {
    char small[16];
    std::memset(small, 'X', sizeof small);
    EXPECT_EQ(unlha(nullptr, "q x.lzh", small, size), 0x801C);
    EXPECT_EQ(std::strlen(small), size - 1);
    EXPECT_EQ(std::memcmp(small, big, size - 1), 0);
    EXPECT_EQ(small[size], 'X') << "wrote past a buffer of " << size;
  }
  char untouched = 'X';
  // With size 0 not even the terminator may be written.
  EXPECT_EQ(unlha(nullptr, "q x.lzh", &untouched, 0), 0x801C);
  EXPECT_EQ(untouched, 'X');
  EXPECT_EQ(unlha(nullptr, nullptr, big, sizeof big), 0x802B);  // no command line at all
  EXPECT_GT(full, 0u);
}

TEST_F(Entries, SecondCallWhileOneRunsIsRefusedWithAlreadyRunning) {
  ravolk::test::TempDir dir;
  std::mt19937 rng(5);
  // 24 MiB of random bytes, packed with one thread, keep the first call busy long enough for the
  // second to meet it.
  std::string noise(24 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  ravolk::test::writeHostFile(dir.file("big.bin"), noise);
  ::setenv("UNLHA_THREADS", "1", 1);

  // -1 means the first call has not returned. It is atomic because the worker writes it while this
  // thread polls it.
  std::atomic<int> firstCode{-1};
  const std::string first = "a -x " + dir.file("A.LZH") + " " + dir.file("big.bin");
  std::thread slow([&] {
    char out[256];
    firstCode = unlha(nullptr, first.c_str(), out, sizeof out);
  });
  // The wait ends when the library reports a running call, when the first call has already
  // returned, or after 30 seconds, so a failure cannot hang the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (getRunning() == 0 && firstCode == -1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  char out[256];
  const int second = unlha(nullptr, ("l " + dir.file("A.LZH")).c_str(), out, sizeof out);
  // Sampled after the second call returned and before the join. If the first call had ended by
  // then, the refusal checked below would prove nothing.
  const bool stillRunning = firstCode == -1;
  // Joined before the first ASSERT, because leaving the test with a joinable thread would end the
  // process through std::terminate.
  slow.join();
  ::unsetenv("UNLHA_THREADS");
  ASSERT_TRUE(stillRunning) << "the first call ended before the second was made";
  // 32799 is 0x801F, in the same range as the hexadecimal codes above.
  EXPECT_EQ(second, 32799);
  EXPECT_NE(std::strstr(out, "running"), nullptr) << out;
  EXPECT_EQ(firstCode, 0);
  EXPECT_EQ(getRunning(), 0);
  struct stat st;
  EXPECT_EQ(::stat(dir.file("A.LZH").c_str(), &st), 0);
}

}  // namespace
