/*
 * Runs a function in a forked child without root rights and passes its result back as the exit
 * status. The parent, while still root, first gives the test's tree to the other user; the child
 * then drops its rights, checks that it can enter the tree and calls the body. Two reserved exit
 * codes tell the parent about setup failures.
 */
#include "tests/support/Unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace ravolk::test {

namespace {

// Reserved along with the next one: a body returning 120 or 121 would be reported as a setup
// failure.
constexpr int kCannotDrop = 120;   // the child is still root
constexpr int kCannotReach = 121;  // the child cannot enter the test's folder

// lchown changes a symbolic link itself and not its target, which may lie outside the tree.
void handOver(const std::string& tree, uid_t uid, gid_t gid) {
  std::error_code error;
  ::lchown(tree.c_str(), uid, gid);
  for (auto it = std::filesystem::recursive_directory_iterator(tree, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    ::lchown(it->path().c_str(), uid, gid);
}

bool becomeNobody() {
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody ? nobody->pw_uid : 65534;
  const gid_t gid = nobody ? nobody->pw_gid : 65534;
  // The user ID goes last, since without root the process may no longer change its groups.
  if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) return false;
  return ::geteuid() != 0 && ::setuid(0) != 0;  // and root cannot be taken back
}

}  // namespace

int runUnprivileged(const std::string& tree, const std::function<int()>& body, std::string& problem) {
  const bool root = ::geteuid() == 0;
  if (root) {
    const passwd* nobody = ::getpwnam("nobody");
    handOver(tree, nobody ? nobody->pw_uid : 65534, nobody ? nobody->pw_gid : 65534);
  }
  std::fflush(nullptr);  // nothing buffered is printed twice
  const pid_t child = ::fork();
  if (child < 0) {
    problem = "fork failed";
    return -1;
  }
  if (child == 0) {
    // Stays in place when becomeNobody() fails, so the body isn't run as root.
    int status = kCannotDrop;
    if (!root || becomeNobody())
      status = ::access(tree.c_str(), R_OK | W_OK | X_OK) == 0 ? body() : kCannotReach;
    std::fflush(nullptr);
    ::_exit(status);  // no destructors: the parent owns the test's files
  }
  int status = 0;
  // A signal can interrupt the wait; that isn't a failure, so it is retried.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      problem = "waitpid failed";
      return -1;
    }
  }
  if (!WIFEXITED(status)) {
    problem = "the unprivileged child ended by signal " + std::to_string(WTERMSIG(status));
    return -1;
  }
  switch (WEXITSTATUS(status)) {
    case kCannotDrop: problem = "the child could not give up root"; return -1;
    case kCannotReach: problem = "the child cannot reach " + tree; return -1;
    default: return WEXITSTATUS(status);
  }
}

}  // namespace ravolk::test
