// Permission bits do not hold for root, and CI runs the tests as root. A check
// of what an unreadable file or folder does runs in a child process that has
// given up root for the user "nobody", so it means the same for every user.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ravolk::test {

// Runs `body` in a forked child and returns its exit status. When this process
// is root, the child first becomes "nobody", and everything below `tree` is
// handed to that user, so only the permissions the test sets keep it out.
// Returns -1 with `problem` set when the child could not start, give up root,
// reach `tree`, or exit normally.
int runUnprivileged(const std::string& tree, const std::function<int()>& body, std::string& problem);

// The GoogleTest form: the child runs `check` and prints its failures; the
// test fails when any check failed in the child or the child did not run.
inline void runWithoutRoot(const std::string& tree, const std::function<void()>& check) {
  std::string problem;
  const int status = runUnprivileged(tree, [&] {
    check();
    return ::testing::Test::HasFailure() ? 1 : 0;
  }, problem);
  if (status < 0) ADD_FAILURE() << problem;
  else if (status != 0) ADD_FAILURE() << "a check failed in the unprivileged child (above)";
}

}  // namespace ravolk::test
