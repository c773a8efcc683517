#include "unlha/archiver/LookAhead.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "unlha/archiver/ArchiveAccess.h"
#include "unlha/archiver/ArchiveReplacement.h"
#include "unlha/archiver/HostPath.h"
#include "unlha/archiver/OrderedPool.h"

namespace ravolk::unlha {
namespace {

// Larger files are read at their own turn; what is read ahead holds at
// most kHeldLimit bytes of files at once.
constexpr uint64_t kLargestMember = 1u << 20;
constexpr uint64_t kHeldLimit = 64u << 20;
// A file changed this recently might change again within the same tick of
// the file system's clock and keep its times: it is read at its own turn.
constexpr int64_t kRecentNs = 100'000'000;

enum class AheadState { Pending, Working, Ready, Gone };

struct AheadMember {
  SourceEntry source;
  NewMember info;
  AheadState state = AheadState::Pending;
  PreparedMember prepared;
  uint64_t held = 0;  // bytes counted against kHeldLimit
};

int64_t nanosOf(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mode == b.st_mode && nanosOf(a.st_mtim) == nanosOf(b.st_mtim) &&
         nanosOf(a.st_ctim) == nanosOf(b.st_ctim);
}

bool sameFacts(const NewMember& a, const NewMember& b) {
  return a.path == b.path && a.isDirectory == b.isDirectory && a.mtime == b.mtime &&
         a.dosAttribute == b.dosAttribute && a.unixMode == b.unixMode;
}

bool sameOptions(const WriterOptions& a, const WriterOptions& b) {
  return a.method == b.method && a.effort == b.effort && a.osId == b.osId;
}

std::optional<std::string> realFolder(const std::string& path) {
  char resolved[PATH_MAX];
  if (!::realpath(path.c_str(), resolved)) return std::nullopt;
  return std::string(resolved);
}

}  // namespace

class FolderAhead {
 public:
  std::string commandLine;
  std::string givenFolder;  // as the caller named it
  std::string folder;       // real host path
  CommandOptions options;  // file patterns as host paths
  WriterOptions writerOptions;
  bool walking = false, walked = false, dropped = false;
  // The next call's archive replacement, checked on the caller's thread,
  // whose temporary file the maker thread makes ahead (making a file is
  // not cheap).
  std::unique_ptr<ArchiveReplacement> early;
  bool earlyChecked = false, earlyMaking = false, earlyMade = false;
  std::vector<AheadMember> members;  // heaviest first; never resized once walked
  std::unordered_map<std::string, size_t> byStoredPath;
  size_t nextPending = 0;
};

namespace {

// Reads a member ahead: false when the file changed while it was read, or
// so recently that a change might not show.
bool prepareAhead(const AheadMember& m, const WriterOptions& options, PreparedMember& out) {
  const struct stat& before = m.source.info;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const int64_t recent = nanosOf(now) - kRecentNs;
  if (nanosOf(before.st_ctim) > recent || nanosOf(before.st_mtim) > recent) return false;
  if (prepareHostFile(m.info, m.source.hostPath, options, out, static_cast<uint64_t>(before.st_size)))
    return false;
  struct stat after;
  return ::lstat(m.source.hostPath.c_str(), &after) == 0 && sameFile(before, after);
}

// The small files of a folder, heaviest first.
std::vector<AheadMember> walkAhead(const FolderAhead& f) {
  Report report;  // what the walk says is said again at the call's own turn
  CollectResult found = collectFiles(f.options, f.folder, {}, report, false);
  std::vector<AheadMember> members;
  if (found.code != 0) return members;
  for (SourceEntry& e : found.entries) {
    const auto size = static_cast<uint64_t>(e.info.st_size);
    if (e.kind != SourceKind::File || size == 0 || size > kLargestMember) continue;
    AheadMember m;
    describeFileStat(e.info, e.hostPath, e.storedPath, m.info);
    m.source = std::move(e);
    members.push_back(std::move(m));
  }
  std::stable_sort(members.begin(), members.end(), [](const AheadMember& a, const AheadMember& b) {
    return a.source.info.st_size > b.source.info.st_size;
  });
  return members;
}

class ReadAhead {
 public:
  static ReadAhead& instance() {
    static ReadAhead readAhead;
    return readAhead;
  }

  ReadAhead() {
    // Made first, the pool ends after this object: no worker is ever left
    // inside a piece of it.
    setBackgroundWork([this] { return piece(); });
  }
  ~ReadAhead() {
    setBackgroundWork(nullptr);
    {
      std::lock_guard lock(mutex_);
      quitting_ = true;
    }
    makerWake_.notify_all();
    if (maker_.joinable()) maker_.join();
  }

  void expect(const std::vector<ExpectedCall>& calls) {
    const unsigned threads = poolThreadCount();
    std::vector<std::shared_ptr<FolderAhead>> wanted;
    if (threads > 1) {
      for (const ExpectedCall& call : calls) {
        // A call expected before keeps what was read for it.
        std::shared_ptr<FolderAhead> f = expected(call);
        if (!f) f = folderFor(call);
        if (f) wanted.push_back(std::move(f));
      }
    }
    // The temporary file of the call after the one about to run is made
    // ahead; the check that comes first runs here (it reads the umask).
    std::unique_ptr<ArchiveReplacement> early;
    FolderAhead* next = wanted.size() > 1 && !wanted[1]->earlyChecked ? wanted[1].get() : nullptr;
    if (next) {
      next->earlyChecked = true;
      early = checkedReplacement(next->options);
    }
    bool added = false;
    {
      std::lock_guard lock(mutex_);
      for (auto& old : folders_) {
        if (std::find(wanted.begin(), wanted.end(), old) == wanted.end()) drop(*old);
      }
      if (next && !next->dropped && early) {
        next->early = std::move(early);
        startMaker();
      }
      added = starved_;
      for (auto& f : wanted) added = added || !f->walked;
      folders_ = std::move(wanted);
      starved_ = false;
    }
    if (added) backgroundWorkAdded(threads);
  }

  std::shared_ptr<FolderAhead> claim(const std::string& commandLine) {
    std::lock_guard lock(mutex_);
    char cwd[PATH_MAX];
    if (folders_.empty() || !::getcwd(cwd, sizeof cwd)) return nullptr;
    for (auto it = folders_.begin(); it != folders_.end(); ++it) {
      if ((*it)->commandLine == commandLine && (*it)->folder == cwd) {
        std::shared_ptr<FolderAhead> f = *it;
        folders_.erase(it);
        return f;
      }
    }
    return nullptr;
  }

  void release(FolderAhead& f) {
    bool wake;
    {
      std::lock_guard lock(mutex_);
      drop(f);
      wake = starved_ && !folders_.empty();  // what it held may go to the next calls
      starved_ = false;
    }
    if (wake) backgroundWorkAdded(poolThreadCount());
  }

  bool take(FolderAhead& f, const SourceEntry& source, const NewMember& info,
            const WriterOptions& options, PreparedMember& out) {
    bool same = false, wake = false;
    {
      std::unique_lock lock(mutex_);
      const auto it = f.byStoredPath.find(source.storedPath);
      if (f.dropped || it == f.byStoredPath.end()) return false;
      AheadMember& m = f.members[it->second];
      if (m.state == AheadState::Pending) {
        m.state = AheadState::Gone;  // prepared at its own turn
        return false;
      }
      changed_.wait(lock, [&] { return m.state != AheadState::Working; });
      if (m.state != AheadState::Ready) return false;
      same = sameFile(m.source.info, source.info) && sameFacts(m.info, info) &&
             sameOptions(f.writerOptions, options);
      if (same) out = std::move(m.prepared);
      releaseMember(m);
      wake = starved_;
      starved_ = false;
    }
    if (wake) backgroundWorkAdded(poolThreadCount());
    return same;
  }

  std::unique_ptr<ArchiveReplacement> takeTemp(FolderAhead& f) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !f.earlyMaking; });
    if (!f.earlyMade) return nullptr;
    return std::move(f.early);
  }

  void beginWalk(FolderAhead* claimed, FileIdSet& ids) {
    std::unique_lock lock(mutex_);
    ++walks_;
    // A file being made now could be met by the walk that follows.
    changed_.wait(lock, [&] {
      if (claimed && claimed->earlyMaking) return false;
      for (const auto& f : folders_) {
        if (f->earlyMaking) return false;
      }
      return true;
    });
    auto add = [&](FolderAhead& f) {
      dev_t device;
      ino_t inode;
      if (f.earlyMade && f.early && f.early->tempFileId(device, inode)) ids.insert({device, inode});
    };
    if (claimed) add(*claimed);
    for (const auto& f : folders_) add(*f);
  }

  void endWalk() {
    {
      std::lock_guard lock(mutex_);
      --walks_;
    }
    makerWake_.notify_one();
  }

  bool covers(FolderAhead& f, size_t members) {
    std::lock_guard lock(mutex_);
    size_t covered = 0;
    for (const AheadMember& m : f.members) {
      covered += m.state == AheadState::Ready || m.state == AheadState::Working;
    }
    return !f.dropped && covered >= members;
  }

  ReadAheadState state() {
    std::lock_guard lock(mutex_);
    ReadAheadState s;
    s.calls = folders_.size();
    s.bytesHeld = held_;
    for (const auto& f : folders_) {
      for (const AheadMember& m : f->members) s.ready += m.state == AheadState::Ready;
    }
    return s;
  }

 private:
  std::shared_ptr<FolderAhead> expected(const ExpectedCall& call) {
    std::lock_guard lock(mutex_);
    for (const auto& f : folders_) {
      if (f->commandLine == call.commandLine && f->givenFolder == call.folder) return f;
    }
    return nullptr;
  }

  static std::unique_ptr<ArchiveReplacement> checkedReplacement(const CommandOptions& options) {
    Report report;
    std::string archive, error;
    if (archiveHostPath(options, archive, report) != 0) return nullptr;
    std::optional<std::string> workDir;
    if (!options.workDir.empty() && !(workDir = hostPathOf(options.workDir))) return nullptr;
    std::unique_ptr<ArchiveReplacement> replacement;
    if (ArchiveReplacement::check(archive, workDir ? *workDir : "", replacement, &error) != 0) return nullptr;
    return replacement;
  }

  // The call's command line taken apart and its paths made host paths here,
  // on the caller's thread (the drive map is not for other threads).
  static std::shared_ptr<FolderAhead> folderFor(const ExpectedCall& call) {
    const ParsedCommand parsed = parseCommandLine(call.commandLine);
    const CommandOptions& o = parsed.options;
    if (parsed.code != 0 || (o.command != Command::Add && o.command != Command::Update)) return nullptr;
    if (!o.baseDir.empty()) return nullptr;  // not what a batch run passes
    const std::optional<std::string> folder = hostPathOf(call.folder);
    const std::optional<std::string> real = folder ? realFolder(*folder) : std::nullopt;
    if (!real) return nullptr;
    auto f = std::make_shared<FolderAhead>();
    f->commandLine = call.commandLine;
    f->givenFolder = call.folder;
    f->folder = *real;
    f->options = o;
    for (std::string& pattern : f->options.files) {
      const std::optional<std::string> host = hostPathOf(pattern);
      if (!host) return nullptr;
      pattern = *host;
    }
    f->writerOptions.method = o.method == 6 ? Method::Lh6 : o.method == 7 ? Method::Lh7 : Method::Lh5;
    f->writerOptions.effort = o.effort;
    // Members are kept in memory: a file read ahead is at most kLargestMember
    // when it is looked at, and one that has grown much by the time it is
    // read spills into an unnamed file of the system's temporary folder.
    f->writerOptions.spoolMemoryLimit = 4 * kLargestMember;
    return f;
  }

  // The temporary archives are made on a thread of their own, as soon as
  // they may be: not behind the pieces, and never while a call walks (the
  // walk could meet a file half made).
  void startMaker() {
    if (maker_.joinable()) return;
    try {
      maker_ = std::thread([this] { makeTemps(); });
    } catch (const std::system_error&) {
      for (auto& f : folders_) f->early.reset();  // made at their own turn
    }
  }

  std::shared_ptr<FolderAhead> tempToMake() {
    if (walks_ > 0) return nullptr;
    for (const auto& f : folders_) {
      if (f->early && !f->earlyMade && !f->earlyMaking) return f;
    }
    return nullptr;
  }

  void makeTemps() {
    std::unique_lock lock(mutex_);
    for (;;) {
      makerWake_.wait(lock, [&] { return quitting_ || tempToMake(); });
      if (quitting_) return;
      const std::shared_ptr<FolderAhead> keep = tempToMake();
      FolderAhead& f = *keep;
      f.earlyMaking = true;
      lock.unlock();
      std::string error;
      const bool made = f.early->createTemp(&error) == 0;
      lock.lock();
      f.earlyMaking = false;
      f.earlyMade = made && !f.dropped;
      if (!f.earlyMade) f.early.reset();
      changed_.notify_all();
    }
  }

  // One piece of work: a folder's walk or one member, nearest call first.
  bool piece() {
    std::unique_lock lock(mutex_);
    for (const std::shared_ptr<FolderAhead>& folder : folders_) {
      FolderAhead& f = *folder;
      if (!f.walked) {
        if (f.walking) continue;
        f.walking = true;
        const std::shared_ptr<FolderAhead> keep = folder;
        lock.unlock();
        std::vector<AheadMember> members = walkAhead(f);
        lock.lock();
        f.members = std::move(members);
        for (size_t i = 0; i < f.members.size(); ++i) f.byStoredPath[f.members[i].source.storedPath] = i;
        f.walked = true;
        return true;
      }
      while (f.nextPending < f.members.size() && f.members[f.nextPending].state != AheadState::Pending)
        ++f.nextPending;
      if (f.nextPending == f.members.size()) continue;
      AheadMember& m = f.members[f.nextPending];
      const auto size = static_cast<uint64_t>(m.source.info.st_size);
      if (held_ + size > kHeldLimit) {
        starved_ = true;  // more when a call takes what is held
        return false;
      }
      m.state = AheadState::Working;
      m.held = size;
      held_ += size;
      const std::shared_ptr<FolderAhead> keep = folder;
      lock.unlock();
      PreparedMember prepared;
      const bool usable = prepareAhead(m, f.writerOptions, prepared);
      lock.lock();
      m.state = AheadState::Ready;
      if (usable && !f.dropped) {
        m.prepared = std::move(prepared);
      } else {
        releaseMember(m);
      }
      changed_.notify_all();
      return true;
    }
    return false;
  }

  void releaseMember(AheadMember& m) {
    held_ -= m.held;
    m.held = 0;
    m.prepared = PreparedMember();
    m.state = AheadState::Gone;
  }

  // Drops what is held for `f`; a member being read is dropped by its reader.
  void drop(FolderAhead& f) {
    f.dropped = true;
    if (!f.earlyMaking) f.early.reset();  // its temporary file goes with it
    for (AheadMember& m : f.members) {
      if (m.state != AheadState::Working) releaseMember(m);
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;  // a member was read
  std::vector<std::shared_ptr<FolderAhead>> folders_;  // the calls expected, in order
  uint64_t held_ = 0;
  bool starved_ = false;  // a piece stopped at kHeldLimit
  int walks_ = 0;         // calls walking their folders now
  std::thread maker_;     // makes the temporary archives ahead
  std::condition_variable makerWake_;
  bool quitting_ = false;
};

}  // namespace

void expectCalls(const std::vector<ExpectedCall>& calls) { ReadAhead::instance().expect(calls); }

std::shared_ptr<FolderAhead> claimReadAhead(const std::string& commandLine) {
  return ReadAhead::instance().claim(commandLine);
}

void releaseReadAhead(FolderAhead& ahead) { ReadAhead::instance().release(ahead); }

std::unique_ptr<ArchiveReplacement> takeReadAheadTemp(FolderAhead& ahead) {
  return ReadAhead::instance().takeTemp(ahead);
}

void beginCallWalk(FolderAhead* ahead, FileIdSet& ids) { ReadAhead::instance().beginWalk(ahead, ids); }

void endCallWalk() { ReadAhead::instance().endWalk(); }

bool readAheadCovers(FolderAhead& ahead, size_t members) { return ReadAhead::instance().covers(ahead, members); }

ReadAheadState readAheadState() { return ReadAhead::instance().state(); }

bool takeReadAhead(FolderAhead& ahead, const SourceEntry& source, const NewMember& info,
                   const WriterOptions& options, PreparedMember& out) {
  return ReadAhead::instance().take(ahead, source, info, options, out);
}

}  // namespace ravolk::unlha
