#include "cli/BatchJobs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace ravolk {
namespace {

constexpr const char* kLogAborted = "中断しました";
constexpr const char* kLogAllDone = "全て終了しました";
constexpr unsigned kMaxJobs = 4096;

// The running children, for the second Ctrl-C (read in a signal handler).
std::atomic<pid_t> runningChildren[kMaxJobs];
static_assert(std::atomic<pid_t>::is_always_lock_free);

// One folder's child: its pipes while it runs, what it printed, how it ended.
struct FolderJob {
  pid_t pid = -1;
  unsigned slot = 0;
  int outFd = -1, errFd = -1;
  std::string out, err;
  size_t outPassed = 0, errPassed = 0;  // bytes already passed on
  bool finished = false;
  int outcome = kOneFolderFailed;
};

// The environment of a child: ours, with the threads shared among the jobs
// unless the user chose a number.
std::vector<std::string> childEnvironment(unsigned threadsPerJob) {
  std::vector<std::string> env;
  bool threadsSet = false;
  for (char** e = environ; *e; ++e) {
    env.emplace_back(*e);
    if (std::strncmp(*e, "UNLHA_THREADS=", 14) == 0) threadsSet = true;
  }
  if (!threadsSet) env.push_back("UNLHA_THREADS=" + std::to_string(threadsPerJob));
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Starts the child for one folder in a process group of its own, so that a
// Ctrl-C at the terminal reaches only us and the folder can finish.
bool startChild(const BatchJobsSetup& setup, const std::string& folder,
                std::vector<std::string>& env, FolderJob& job, std::string& error) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    close(out[0]);
    close(out[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (!setup.workingFolder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, setup.workingFolder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                            POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> args{setup.program, "--one-folder", "--out", setup.outputFolder, "--",
                                folder};
  std::vector<char*> argv = pointers(args), envp = pointers(env);
  const int rc = posix_spawn(&job.pid, setup.program.c_str(), &actions, &attributes, argv.data(),
                             envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    error = std::strerror(rc);
    close(out[0]);
    close(err[0]);
    return false;
  }
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  fcntl(err[0], F_SETFL, O_NONBLOCK);
  job.outFd = out[0];
  job.errFd = err[0];
  return true;
}

// Reads what is there (the pipe does not block); false at its end.
bool drain(int fd, std::string& into) {
  char buf[4096];
  while (true) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      return false;
    } else if (errno != EINTR) {
      return errno == EAGAIN;
    }
  }
}

int outcomeOf(int status, const std::string& folder, std::string& note) {
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    if (code == kOneFolderArchived || code == kOneFolderFailed || code == kOneFolderStop) return code;
    note = "ravolk-batch: the run of " + folder + " ended with status " + std::to_string(code) + "\n";
  } else if (WIFSIGNALED(status)) {
    note = "ravolk-batch: the run of " + folder + " ended by signal " +
           std::to_string(WTERMSIG(status)) + "\n";
  }
  return kOneFolderFailed;
}

}  // namespace

void BatchJobs_InterruptChildren() {
  for (auto& child : runningChildren) {
    const pid_t pid = child.load(std::memory_order_relaxed);
    if (pid > 0) kill(-pid, SIGINT);
  }
}

BatchResult BatchJobs_Run(const std::vector<std::string>& folders, const BatchJobsSetup& setup,
                          RunLog& log, std::ostream& err,
                          const std::function<bool()>& cancelRequested) {
  BatchResult result;
  log.clear();
  const size_t n = folders.size();
  const unsigned maxRunning = setup.jobs < 1 ? 1 : setup.jobs > kMaxJobs ? kMaxJobs : setup.jobs;
  std::vector<FolderJob> jobs(n);
  std::vector<unsigned> freeSlots;
  for (unsigned s = maxRunning; s-- > 0;) freeSlots.push_back(s);
  std::vector<std::string> env = childEnvironment(setup.threadsPerJob);

  size_t next = 0;    // the next folder to start
  size_t passed = 0;  // folders whose output is all passed on
  unsigned running = 0;
  auto mayStart = [&] { return result.stop == BatchStop::None && next < n; };
  auto checkCancel = [&] {
    if (mayStart() && cancelRequested && cancelRequested()) result.stop = BatchStop::Cancelled;
  };

  // The folder whose turn it is passes its complete lines on as they come;
  // the others wait for it.
  auto passOn = [&](FolderJob& job, bool all) {
    size_t end;
    while ((end = job.out.find('\n', job.outPassed)) != std::string::npos) {
      log.Log_Add(job.out.substr(job.outPassed, end - job.outPassed));
      job.outPassed = end + 1;
    }
    if (all && job.outPassed < job.out.size()) {
      log.Log_Add(job.out.substr(job.outPassed));
      job.outPassed = job.out.size();
    }
    err << job.err.substr(job.errPassed) << std::flush;
    job.errPassed = job.err.size();
  };

  auto finish = [&](FolderJob& job, size_t index) {
    int status = 0;
    while (waitpid(job.pid, &status, 0) < 0 && errno == EINTR) {
    }
    runningChildren[job.slot].store(0);
    freeSlots.push_back(job.slot);
    --running;
    std::string note;
    job.outcome = outcomeOf(status, folders[index], note);
    job.err += note;
    job.finished = true;
    if (job.outcome == kOneFolderStop && result.stop == BatchStop::None) result.stop = BatchStop::Stopped;
  };

  while (true) {
    while (running < maxRunning && mayStart()) {
      checkCancel();
      if (!mayStart()) break;
      FolderJob& job = jobs[next];
      job.slot = freeSlots.back();
      std::string error;
      if (startChild(setup, folders[next], env, job, error)) {
        freeSlots.pop_back();
        runningChildren[job.slot].store(job.pid);
        ++running;
      } else {
        job.err = "ravolk-batch: cannot start the run of " + folders[next] + ": " + error + "\n";
        job.finished = true;
      }
      ++next;
    }
    while (passed < next && jobs[passed].finished) passOn(jobs[passed++], true);
    if (passed < next) passOn(jobs[passed], false);
    if (running == 0) {
      if (mayStart()) continue;
      break;
    }

    std::vector<pollfd> fds;
    std::vector<size_t> owners;
    for (size_t i = passed; i < next; ++i) {
      FolderJob& job = jobs[i];
      if (job.finished) continue;
      for (int fd : {job.outFd, job.errFd})
        if (fd >= 0) {
          fds.push_back({fd, POLLIN, 0});
          owners.push_back(i);
        }
    }
    // A timeout, so a Ctrl-C is seen even when no child writes.
    if (poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) break;
    for (size_t k = 0; k < fds.size(); ++k) {
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      FolderJob& job = jobs[owners[k]];
      int& fd = fds[k].fd == job.outFd ? job.outFd : job.errFd;
      if (!drain(fd, &fd == &job.outFd ? job.out : job.err)) {
        close(fd);
        fd = -1;
      }
      if (job.outFd < 0 && job.errFd < 0) finish(job, owners[k]);
    }
    checkCancel();
  }

  log.Log_Add(result.aborted() ? kLogAborted : kLogAllDone);
  for (size_t i = 0; i < n; ++i)
    if (!(i < next && jobs[i].outcome == kOneFolderArchived)) result.remaining.push_back(folders[i]);
  return result;
}

}  // namespace ravolk
