// Reading ahead for calls to come.
//
// A front end that archives folders one after another tells the library
// which calls come next (UnlhaExpectCalls, an entry of ours). While a call
// runs, workers that would otherwise wait walk the next folders and
// compress their small files into memory, below every run of the pool and
// within a bound of bytes. When an expected call comes, it walks its folder
// as always and takes a prepared member only for a file whose identity
// (device, inode, size, modification and change times to the nanosecond) and
// header facts are the same as when it was read; every other file is read at
// its own turn. No member is written to disk ahead; the one thing made
// ahead is the next call's empty temporary archive (in its work folder,
// locked, left out of every walk, removed with whatever a call did not
// take). With one thread nothing is done ahead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "unlha/archiver/FileCollector.h"
#include "unlha/format/ArchiveWriter.h"

namespace ravolk::unlha {

struct ExpectedCall {
  std::string commandLine;  // as it will be passed to Unlha
  std::string folder;       // the current folder it will run in (drive or host path)
};

// The members read ahead for one call.
class FolderAhead;
class ArchiveReplacement;

// Replaces the calls expected next (in their order). Work for a call no
// longer listed is dropped; an empty list drops everything.
void expectCalls(const std::vector<ExpectedCall>& calls);

// The work read ahead for the call of `commandLine` that is about to run in
// the process's current folder, or null. Nothing more is read ahead for it.
std::shared_ptr<FolderAhead> claimReadAhead(const std::string& commandLine);
// Drops what the call did not take, once it has ended.
void releaseReadAhead(FolderAhead& ahead);

// Moves the member prepared ahead for `source` into `out` when its file is
// unchanged and `info` and `options` are those it was prepared with; waits
// for one that is being prepared. False: prepare it as usual.
bool takeReadAhead(FolderAhead& ahead, const SourceEntry& source, const NewMember& info,
                   const WriterOptions& options, PreparedMember& out);

// The temporary archive made ahead for the call (for
// ArchiveReplacement::adoptTemp), or null.
std::unique_ptr<ArchiveReplacement> takeReadAheadTemp(FolderAhead& ahead);
// Around a call's walk: beginCallWalk adds the temporary archives made
// ahead (the call's, if any, and those of the calls expected) to `ids`, for
// the walk to leave out, and no other is made until endCallWalk.
void beginCallWalk(FolderAhead* ahead, FileIdSet& ids);
void endCallWalk();

// True when `members` members of the call's are read ahead or being read.
bool readAheadCovers(FolderAhead& ahead, size_t members);

// What is read ahead at the moment, for tests and diagnostics.
struct ReadAheadState {
  size_t calls = 0;       // expected calls not yet claimed
  size_t ready = 0;       // members prepared and waiting for their call
  uint64_t bytesHeld = 0; // file bytes counted against the bound
};
ReadAheadState readAheadState();

}  // namespace ravolk::unlha
