/*
 * Reports how much input a run has read and lets the registered callback stop it. The callback and
 * its context sit in process-wide atomics until a run copies them into its Progress. A data origin
 * opens each host file behind a wrapper that passes reads through and hands the byte counts to the
 * shared Progress. Once the callback answers non-zero, open readers end with an error and later
 * opens are refused.
 */
#include "unlha/archiver/Progress.h"

#include <sys/stat.h>

#include <algorithm>

#include "unlha/format/FileIo.h"
#include "unlha/format/FormatError.h"

namespace ravolk::unlha {
namespace {

std::atomic<ProgressFunction> registeredFunction{nullptr};
std::atomic<void*> registeredContext{nullptr};

class ObservedSource : public CheckedSource {
 public:
  ObservedSource(std::unique_ptr<CheckedSource> inner, const std::string& member, Progress& progress,
                 bool counts)
      : inner_(std::move(inner)), member_(member), progress_(progress), counts_(counts) {}

  // A stop discards the bytes just read and returns 0, which looks like end of data, so the reader
  // must consult error() to tell a stopped member from a complete one.
  size_t read(uint8_t* buf, size_t size) override {
    if (!stopped_) {
      const size_t got = inner_->read(buf, size);
      stopped_ = counts_ ? !progress_.advance(member_, got) : progress_.stopRequested();
      if (!stopped_) return got;
    }
    return 0;
  }
  FormatError error() const override {
    if (stopped_) return makeError(ErrorKind::Io, "stopped on request");
    return inner_->error();
  }

 private:
  std::unique_ptr<CheckedSource> inner_;
  // Refers to the string held by the origin, so a source must not outlive the origin that opened
  // it.
  const std::string& member_;
  Progress& progress_;
  const bool counts_;  // only the first reading counts towards the bytes done
  bool stopped_ = false;
};

class ObservedFileOrigin : public DataOrigin {
 public:
  ObservedFileOrigin(std::string path, std::string member, Progress& progress)
      : path_(std::move(path)), member_(std::move(member)), progress_(progress) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) size_ = uint64_t(st.st_size);
  }
  std::unique_ptr<CheckedSource> open(FormatError* error) override {
    if (progress_.stopRequested()) {
      if (error) *error = makeError(ErrorKind::Io, "stopped on request");
      return nullptr;
    }
    std::unique_ptr<CheckedSource> file = FileSource::open(path_, error);
    // opened_ grows only after a successful open, so a failed attempt does not use up the counted
    // reading.
    if (!file) return nullptr;
    // A member that does not shrink is read a second time to be stored.
    return std::make_unique<ObservedSource>(std::move(file), member_, progress_, opened_++ == 0);
  }
  std::optional<uint64_t> sizeHint() const override { return size_; }

 private:
  std::string path_;
  std::string member_;
  Progress& progress_;
  std::optional<uint64_t> size_;
  int opened_ = 0;
};

}  // namespace

void setProgressFunction(ProgressFunction function, void* context) {
  // The context is stored first and loaded last, so a run that sees a newly set function also sees
  // its context.
  registeredContext.store(context);
  registeredFunction.store(function);
}

std::unique_ptr<Progress> Progress::forRegisteredCallback(uint64_t bytesToDo) {
  const ProgressFunction function = registeredFunction.load();
  if (!function) return nullptr;
  return std::unique_ptr<Progress>(new Progress(function, registeredContext.load(), bytesToDo));
}

bool Progress::advance(const std::string& member, uint64_t bytes) {
  // fetch_add returns the old total: with 300 done, adding 100 gives 400. Bytes are counted even
  // when the callback is skipped below, so a later call shows them; the last ones may go
  // unreported.
  const uint64_t done = bytesDone_.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  if (stopRequested()) return false;
  // One caller at a time; a thread that finds the callback busy goes on.
  std::unique_lock<std::mutex> lock(calling_, std::try_to_lock);
  if (!lock.owns_lock()) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastCall_ < kInterval) return true;
  lastCall_ = now;
  // More can be read than was announced, for example from a file that grew; 1200 of 1000 is shown
  // as 1000.
  const uint64_t shown = std::min(done, bytesToDo_);
  if (function_(context_, member.c_str(), shown, bytesToDo_) != 0) stop_.store(true);
  return !stopRequested();
}

std::unique_ptr<DataOrigin> observedFileOrigin(const std::string& hostPath,
                                               const std::string& memberName, Progress& progress) {
  return std::make_unique<ObservedFileOrigin>(hostPath, memberName, progress);
}

}  // namespace ravolk::unlha
