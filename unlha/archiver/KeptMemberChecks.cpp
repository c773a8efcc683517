#include "unlha/archiver/KeptMemberChecks.h"

#include <system_error>

#include "unlha/archiver/ArchiveAccess.h"
#include "unlha/archiver/OrderedPool.h"

namespace ravolk::unlha {

KeptMemberChecks::KeptMemberChecks(ArchiveReader& reader, std::vector<const Member*> members,
                                   unsigned threads)
    : reader_(reader), members_(std::move(members)), errors_(members_.size()) {
  OrderedPoolJob job;
  job.count = members_.size();
  job.threads = threads;
  // A check keeps nothing once done, so any number may wait for an earlier
  // long one.
  job.maxItems = job.count + 1;
  job.weight = [](size_t) -> uint64_t { return 0; };
  job.prepare = [this](size_t i) {
    if (cancelled_.load()) return false;
    bool checked = true;
    errors_[i] = verifyKeptMember(reader_, *members_[i], &checked);
    if (errors_[i]) failed_.store(true);
    return true;
  };
  // Taken in order: the first failure ends the run, so the member named is
  // the first damaged one whatever the timing.
  job.consume = [this](size_t i) { return !errors_[i]; };
  if (job.count == 0) {
    allPassed_ = true;  // nothing kept (a new archive): no thread to start
    return;
  }
  try {
    runner_ = std::thread([this, job] { allPassed_ = runOrdered(job); });
  } catch (const std::system_error&) {
    allPassed_ = runOrdered(job);  // no thread to spare: check before copying
  }
}

KeptMemberChecks::~KeptMemberChecks() { stop(); }

void KeptMemberChecks::stop() {
  cancelled_.store(true);
  if (runner_.joinable()) runner_.join();
}

const Member* KeptMemberChecks::wait(FormatError& error) {
  if (runner_.joinable()) runner_.join();
  if (allPassed_) return nullptr;
  // Not all passed, and nothing cancelled the run: a check failed.
  for (size_t i = 0; i < members_.size(); ++i) {
    if (errors_[i]) {
      error = errors_[i];
      return members_[i];
    }
  }
  return nullptr;
}

void reportIfUnchecked(const Member& member, Report& report) {
  if (!methodIsDecodable(member.method)) {
    report.add("kept unchecked (method " + member.methodIdText + " cannot be decoded): " + member.path);
  }
}

}  // namespace ravolk::unlha
