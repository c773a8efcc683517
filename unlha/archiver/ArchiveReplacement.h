// Writing a new archive without ever putting the old one at risk.
//
// The new archive goes to a temporary file in the work folder (or beside
// the archive). Only when it is complete is it flushed to the disk and
// renamed over the archive; across file systems it is first copied to a
// second temporary file beside the archive, so the final step is always a
// rename. Until then the old archive is untouched; on failure, or when the
// object is dropped uncommitted, the temporary files are removed.
//
// An archive reached through symbolic links is replaced where it lives:
// the temporary file goes beside the real file, which keeps its mode, and
// the links stay. (A hard-linked archive becomes a new file; its other
// names keep the old contents.) The temporary files are locked while in
// use, and the ones killed runs left in the folder are removed first (see
// TempFiles.h).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "unlha/format/FileIo.h"

namespace ravolk::unlha {

class ArchiveReplacement {
 public:
  ~ArchiveReplacement();
  ArchiveReplacement(const ArchiveReplacement&) = delete;
  ArchiveReplacement& operator=(const ArchiveReplacement&) = delete;

  // Checks that the archive can be replaced (its folder exists and takes
  // writes, it is not marked read-only, the work folder exists) and creates
  // nothing yet. `workDir` empty: the temporary file goes beside the (real)
  // archive. Returns 0 or a ReturnCode, with *error saying what failed.
  static int check(const std::string& archiveHost, const std::string& workDir,
                   std::unique_ptr<ArchiveReplacement>& out, std::string* error);
  // Creates the temporary file, once, after check(): a caller may do it
  // while its members are being compressed (nothing is left to do when it
  // was adopted). 0 or a ReturnCode.
  int createTemp(std::string* error);
  // Takes over the temporary file that `early`, another check() of the
  // same archive and work folder made ahead with createTemp(), so that
  // createTemp() has nothing left to do. False (and `early` dropped with its
  // file) when it is not for the same archive and folder.
  bool adoptTemp(std::unique_ptr<ArchiveReplacement> early);
  // The temporary file's device and inode; false before createTemp().
  bool tempFileId(dev_t& device, ino_t& inode) const;
  // check() and createTemp() in one.
  static int begin(const std::string& archiveHost, const std::string& workDir,
                   std::unique_ptr<ArchiveReplacement>& out, std::string* error);

  // The temporary file's sink (after createTemp).
  ByteSink& sink() { return *sink_; }
  const std::string& tempPath() const { return tempPath_; }

  // Flushes and fsyncs the complete new archive, leaving commit() only
  // the rename; a caller may do this while its last checks still run.
  // 0 or a ReturnCode. Nothing may be written after it.
  int flushToDisk(std::string* error);
  // Flushes and fsyncs (unless flushToDisk() did) and puts the new
  // archive in place. 0 or a ReturnCode.
  int commit(std::string* error);

 private:
  ArchiveReplacement() = default;
  int copyBesideTarget(std::string& besidePath, std::string* error);

  std::string archive_;
  std::string tempFolder_;  // where the temporary file goes
  std::string tempPath_;
  std::unique_ptr<FileSink> sink_;
  int tempLock_ = -1, besideLock_ = -1;  // flocks held on the two temporary files
  mode_t finalMode_ = 0644;
  bool flushed_ = false;
  bool committed_ = false;
};

// Maps the errno of a failed write to the destination to a ReturnCode:
// no room, read-only, or a plain write error.
int returnCodeForWriteErrno(int err);

// Removes the temporary files of every replacement still in progress. Safe
// to call from a signal handler (the tool calls it on SIGINT and SIGTERM).
void removePendingTempFiles();

}  // namespace ravolk::unlha
