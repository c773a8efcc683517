// Checks the members a rewrite carries over from the old archive while the
// caller copies them, so that checking costs little more than the copy.
//
// The checks (see verifyKeptMember) run on the thread pool from a
// background thread, in the members' order, and may trail the copying: the
// new archive holds unchecked members until wait() says all of them passed,
// which the caller must hear before it puts the new archive in place.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "unlha/archiver/Report.h"
#include "unlha/format/ArchiveReader.h"
#include "unlha/format/FormatError.h"
#include "unlha/format/Member.h"

namespace ravolk::unlha {

class KeptMemberChecks {
 public:
  // Starts checking `members` of `reader` on `threads` threads.
  KeptMemberChecks(ArchiveReader& reader, std::vector<const Member*> members, unsigned threads);
  // Stops the checks not yet started and waits for the running ones.
  ~KeptMemberChecks();
  KeptMemberChecks(const KeptMemberChecks&) = delete;
  KeptMemberChecks& operator=(const KeptMemberChecks&) = delete;

  // True once some member has failed its check (the copy may stop early).
  bool failed() const { return failed_.load(); }
  // Waits for every check. Returns the first member, in the given order,
  // that failed, with its error; nullptr when all passed.
  const Member* wait(FormatError& error);

 private:
  void stop();

  ArchiveReader& reader_;
  std::vector<const Member*> members_;
  std::vector<FormatError> errors_;
  std::atomic<bool> failed_{false};
  std::atomic<bool> cancelled_{false};
  bool allPassed_ = false;
  std::thread runner_;
};

// Says in the report that `member` was carried over unchecked, when its
// method is one this library cannot decode.
void reportIfUnchecked(const Member& member, Report& report);

}  // namespace ravolk::unlha
