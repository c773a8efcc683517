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
#include <sstream>
#include <string_view>

extern char** environ;

namespace ravolk {
namespace {

constexpr const char* kLogAborted = "中断しました";
constexpr const char* kLogAllDone = "全て終了しました";
constexpr unsigned kMaxJobs = 4096;

// The running children, for the second Ctrl-C (read in a signal handler).
std::atomic<pid_t> runningChildren[kMaxJobs];
static_assert(std::atomic<pid_t>::is_always_lock_free);

// What a child sends for the folder it is archiving: records of a tag, a
// 4-byte little-endian length and that many bytes.
constexpr char kLogRecord = 'o';      // log lines, as the folder's run printed them
constexpr char kMessageRecord = 'e';  // messages
constexpr char kDoneRecord = 'd';     // one byte: the folder's outcome

// One folder: what its child printed for it and how it ended.
struct FolderJob {
  std::string out, err;
  size_t outPassed = 0, errPassed = 0;  // bytes already passed on
  bool finished = false;
  int outcome = kOneFolderFailed;
};

// A child process, archiving one folder at a time.
struct Child {
  pid_t pid = -1;
  unsigned slot = 0;
  int inFd = -1, outFd = -1;  // folder names to it; records from it
  std::string received;       // bytes not yet making a whole record
  long folder = -1;           // the folder it is archiving, or -1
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

// Starts a child in a process group of its own, so that a Ctrl-C at the
// terminal reaches only us and its folder can finish.
bool startChild(const BatchJobsSetup& setup, std::vector<std::string>& env, Child& child,
                std::string& error) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (pipe2(out, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    close(in[0]);
    close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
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

  std::vector<std::string> args{setup.program, "--serve-folders", "--out", setup.outputFolder};
  std::vector<char*> argv = pointers(args), envp = pointers(env);
  const int rc = posix_spawn(&child.pid, setup.program.c_str(), &actions, &attributes, argv.data(),
                             envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(in[0]);
  close(out[1]);
  if (rc != 0) {
    error = std::strerror(rc);
    close(in[1]);
    close(out[0]);
    return false;
  }
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  child.inFd = in[1];
  child.outFd = out[0];
  return true;
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A child that ended on its own makes its pipe refuse writes: that is an
// error here, not the SIGPIPE that would end the whole run.
bool writeToChild(int fd, const char* data, size_t size) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  const bool ok = writeAll(fd, data, size);
  if (!ok && errno == EPIPE) {
    const int err = errno;
    const timespec now{};
    while (sigtimedwait(&pipeSignal, nullptr, &now) > 0) {
    }
    errno = err;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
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

// Takes the whole records out of `received` for the child's folder; true
// when the folder is done.
bool takeRecords(Child& child, std::vector<FolderJob>& jobs) {
  bool done = false;
  std::string& r = child.received;
  size_t pos = 0;
  while (r.size() - pos >= 5) {
    uint32_t length = 0;
    for (int k = 0; k < 4; ++k) length |= uint32_t(static_cast<unsigned char>(r[pos + 1 + k])) << (8 * k);
    if (r.size() - pos - 5 < length) break;
    const char tag = r[pos];
    const std::string_view payload(r.data() + pos + 5, length);
    pos += 5 + length;
    if (child.folder < 0) continue;  // nothing asked of it: not ours to show
    FolderJob& job = jobs[static_cast<size_t>(child.folder)];
    if (tag == kLogRecord) job.out += payload;
    if (tag == kMessageRecord) job.err += payload;
    if (tag == kDoneRecord && length == 1) {
      const int outcome = static_cast<unsigned char>(payload[0]);
      job.outcome = outcome <= kOneFolderStop ? outcome : kOneFolderFailed;
      job.finished = true;
      child.folder = -1;
      done = true;
    }
  }
  r.erase(0, pos);
  return done;
}

int outcomeOf(int status, const std::string& folder, std::string& note) {
  if (WIFEXITED(status)) {
    note = "ravolk-batch: the run of " + folder + " ended with status " +
           std::to_string(WEXITSTATUS(status)) + "\n";
  } else if (WIFSIGNALED(status)) {
    note = "ravolk-batch: the run of " + folder + " ended by signal " +
           std::to_string(WTERMSIG(status)) + "\n";
  }
  return kOneFolderFailed;
}

// The child's stream: what is written is sent, as one record of its tag,
// at every flush (std::endl).
class RecordBuffer : public std::stringbuf {
 public:
  RecordBuffer(char tag, int fd) : tag_(tag), fd_(fd) {}
  ~RecordBuffer() override { sync(); }
  int sync() override {
    const std::string text = str();
    if (text.empty()) return 0;
    str(std::string());
    return sendRecord(fd_, tag_, text) ? 0 : -1;
  }
  static bool sendRecord(int fd, char tag, std::string_view payload) {
    std::string record(1, tag);
    for (int k = 0; k < 4; ++k) record.push_back(static_cast<char>((payload.size() >> (8 * k)) & 0xFF));
    record += payload;
    return writeAll(fd, record.data(), record.size());
  }

 private:
  char tag_;
  int fd_;
};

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
  std::vector<Child> children;  // alive, up to maxRunning
  std::vector<unsigned> freeSlots;
  for (unsigned s = maxRunning; s-- > 0;) freeSlots.push_back(s);
  std::vector<std::string> env = childEnvironment(setup.threadsPerJob);

  size_t next = 0;    // the next folder to start
  size_t passed = 0;  // folders whose output is all passed on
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

  auto folderDone = [&](FolderJob& job) {
    if (job.outcome == kOneFolderStop && result.stop == BatchStop::None) result.stop = BatchStop::Stopped;
  };

  // A child whose output ended: reaped, and its folder (if any) failed.
  auto childEnded = [&](size_t k) {
    Child& child = children[k];
    if (child.inFd >= 0) close(child.inFd);
    close(child.outFd);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    runningChildren[child.slot].store(0);
    freeSlots.push_back(child.slot);
    if (child.folder >= 0) {
      FolderJob& job = jobs[static_cast<size_t>(child.folder)];
      std::string note;
      job.outcome = outcomeOf(status, folders[static_cast<size_t>(child.folder)], note);
      job.err += note;
      job.finished = true;
      folderDone(job);
    }
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(k));
  };

  // Gives the next folder to an idle child, starting one if there is room.
  auto startNext = [&](Child* idle) {
    FolderJob& job = jobs[next];
    std::string error;
    if (!idle) {
      Child child;
      child.slot = freeSlots.back();
      if (startChild(setup, env, child, error)) {
        freeSlots.pop_back();
        runningChildren[child.slot].store(child.pid);
        children.push_back(child);
        idle = &children.back();
      }
    }
    const std::string& folder = folders[next];
    if (idle && writeToChild(idle->inFd, folder.c_str(), folder.size() + 1)) {
      idle->folder = static_cast<long>(next);
    } else {
      if (error.empty()) error = std::strerror(errno);
      if (idle) {  // it ended: it gets nothing more, and is reaped at its output's end
        close(idle->inFd);
        idle->inFd = -1;
      }
      job.err = "ravolk-batch: cannot start the run of " + folder + ": " + error + "\n";
      job.finished = true;
    }
    ++next;
  };

  while (true) {
    for (;;) {
      checkCancel();
      if (!mayStart()) break;
      Child* idle = nullptr;
      for (Child& child : children)
        if (child.folder < 0 && child.inFd >= 0) idle = &child;
      if (!idle && children.size() >= maxRunning) break;
      startNext(idle);
    }
    // Nothing more to start: idle children are told there is no more work.
    if (!mayStart()) {
      for (Child& child : children) {
        if (child.folder < 0 && child.inFd >= 0) {
          close(child.inFd);
          child.inFd = -1;
        }
      }
    }
    while (passed < next && jobs[passed].finished) passOn(jobs[passed++], true);
    if (passed < next) passOn(jobs[passed], false);
    if (children.empty()) {
      if (mayStart()) continue;
      break;
    }

    std::vector<pollfd> fds;
    for (const Child& child : children) fds.push_back({child.outFd, POLLIN, 0});
    // A timeout, so a Ctrl-C is seen even when no child writes.
    if (poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) break;
    for (size_t k = fds.size(); k-- > 0;) {
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Child& child = children[k];
      const bool open = drain(child.outFd, child.received);
      const long folder = child.folder;
      if (takeRecords(child, jobs)) folderDone(jobs[static_cast<size_t>(folder)]);
      if (!open) childEnded(k);
    }
  }

  log.Log_Add(result.aborted() ? kLogAborted : kLogAllDone);
  for (size_t i = 0; i < n; ++i)
    if (!(i < next && jobs[i].outcome == kOneFolderArchived)) result.remaining.push_back(folders[i]);
  return result;
}

int BatchJobs_ServeFolders(
    const std::function<int(const std::string& folder, std::ostream& out, std::ostream& err)>& packOne) {
  std::string pending;
  char buf[4096];
  for (;;) {
    const size_t end = pending.find('\0');
    if (end == std::string::npos) {
      const ssize_t got = read(0, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return 0;  // no more folders
      pending.append(buf, static_cast<size_t>(got));
      continue;
    }
    const std::string folder = pending.substr(0, end);
    pending.erase(0, end + 1);
    int outcome;
    {
      RecordBuffer outBuffer(kLogRecord, 1), errBuffer(kMessageRecord, 1);
      std::ostream out(&outBuffer), err(&errBuffer);
      outcome = packOne(folder, out, err);
    }
    const char code = static_cast<char>(outcome);
    if (!RecordBuffer::sendRecord(1, kDoneRecord, std::string_view(&code, 1))) return kOneFolderFailed;
  }
}

}  // namespace ravolk
