// Placing extracted members under a target folder without letting a name
// escape it.
//
// A member path is refused when it is absolute ("/a", "\a"), starts with a
// drive letter ("C:x"), has an empty component ("a//b") or a ".." component;
// "." components are dropped. Files and folders are created by walking the
// target one component at a time with O_NOFOLLOW, so a symbolic link that
// already exists inside the target is never followed, not even as the last
// component.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "unlha/format/FileIo.h"
#include "unlha/format/FormatError.h"

namespace ravolk::unlha {

// Splits a member path ('/' or '\\' separated) into checked components.
// On refusal returns nothing and *error (BadName) names the member.
std::optional<std::vector<std::string>> safeMemberComponents(const std::string& memberPath,
                                                             FormatError* error);

// What extraction makes of a stored member path. Absolute forms are made
// relative, as other archivers do: leading '/' and '\\', a drive letter
// ("C:") and a leading volume component ("Work:/dir") are taken off and
// named in `stripped`. ".." steps back within the path ("a/../b" is "b");
// one that would climb out of the target, or an empty component, gives a
// `refusal` instead of a path.
struct ExtractName {
  std::string path;       // '/'-separated, relative; empty when refused
  std::string stripped;   // the prefix taken off, as stored
  std::string refusal;    // why the member cannot be extracted
};
ExtractName extractionName(const std::string& memberPath);

// Whether a symbolic link at `linkPath` (an extraction path) pointing at
// `target` stays inside the target folder: the target must be relative,
// and ".." may only stand at its start, climbing no higher than the target
// folder. (A ".." after a name could climb out through another link.)
bool linkStaysInside(const std::string& linkPath, const std::string& target);

// A file being extracted: write the data, then finish() to set its time
// and close it. The data goes to a temporary name in the same folder and
// finish() renames it into place, so an existing file is replaced only by
// a complete one; dropping it unfinished removes the partial file.
class ExtractedFile : public CheckedSink {
 public:
  ~ExtractedFile() override;
  bool write(const uint8_t* data, size_t size) override;
  bool writableFromAnyThread() const override { return true; }  // only its own descriptor
  FormatError error() const override { return error_; }
  // Sets the modification time (and mode when given), closes the file.
  FormatError finish(int64_t mtime, std::optional<uint16_t> unixMode);
  // Closes and removes the partial file (a failed CRC, for example).
  void discard();
  const std::string& hostPath() const { return hostPath_; }

 private:
  friend class ExtractTarget;
  ExtractedFile(int dirFd, std::string leaf, int fd, std::string hostPath);
  bool flush();
  bool writeAll(const char* data, size_t size);
  int dirFd_;
  std::string leaf_;
  std::string temporary_;  // name written to until finish() renames it
  bool overwrite_ = false;
  int fd_;
  std::string hostPath_;
  std::string buffer_;
  FormatError error_;
};

class ExtractTarget {
 public:
  // Opens (does not create) the target folder.
  static std::unique_ptr<ExtractTarget> open(const std::string& hostDir, FormatError* error);
  ~ExtractTarget();

  // Creates a file for the member (and the folders leading to it). An
  // existing regular file is replaced only when `overwrite` is true; an
  // existing symlink or folder of that name is an error either way.
  std::unique_ptr<ExtractedFile> createFile(const std::string& memberPath, bool overwrite,
                                            FormatError* error);
  // Makes a symbolic link (and the folders leading to it); an existing entry
  // of that name is an error. Check the target with linkStaysInside first.
  FormatError createSymlink(const std::string& memberPath, const std::string& target);
  // Creates the member's folder and its parents (existing ones are fine).
  FormatError createDirectory(const std::string& memberPath);
  // Sets a folder's time; call after its contents are extracted, since
  // creating files inside changes it.
  FormatError setDirectoryTime(const std::string& memberPath, int64_t mtime);

  // Host path of a member under the target (for messages; checked like the above).
  std::optional<std::string> hostPathOf(const std::string& memberPath, FormatError* error) const;

 private:
  ExtractTarget(int fd, std::string hostDir) : fd_(fd), hostDir_(std::move(hostDir)) {}
  // Opens the folder of components[0..n-1], creating missing ones; -1 on error.
  int openParent(const std::vector<std::string>& components, size_t count, bool create,
                 const std::string& memberPath, FormatError* error);
  int fd_;
  std::string hostDir_;
};

}  // namespace ravolk::unlha
