/*
 * Moves lists of UTF-8 lines to and from code page 932 files named by Windows or host paths.
 * Writing joins the lines, encodes them and hands the bytes to a routine that fills a temporary
 * file beside the target and renames it over the target. Reading runs the opposite way, from bytes
 * through decoding to splitting. Both begin by mapping the path to the host, and the failures they
 * detect come back as a FileResult with a reason text.
 */
#include "files/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/Cp932.h"
#include "platform/DriveMap.h"

namespace ravolk {
namespace {

FileResult failure(FileStatus status, std::string reason) {
  return FileResult{status, std::move(reason)};
}

// Call it straight after the failing call, since a later one may overwrite errno.
std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// write() may take fewer bytes than asked, so done counts what went out and the loop sends the
// rest. A call interrupted by a signal is repeated; another error returns with errno still set for
// errnoText().
bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

mode_t currentUmask() {
  // umask() tells the old mask only by setting a new one, so the old one is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Replacing a link would turn it into a plain file: write where it points.
std::string replaceTarget(const std::string& hostPath) {
  struct stat info {};
  // lstat() looks at the link itself; stat() would follow it and report the file behind it.
  if (::lstat(hostPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(hostPath.c_str(), resolved)) return resolved;
  }
  return hostPath;
}

}  // namespace

std::string Lines_Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::vector<std::string> Lines_Split(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF is one line end: "a\r\n\nb" gives "a", "" and "b". Without the skip, the LF would add
    // another empty line after "a".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string TextFile_HostPath(const std::string& path) {
  const platform::DriveMap& drives = platform::DriveMap::instance();
  return drives.toHost(drives.normalize(path)).value_or(std::string());
}

// stat() follows links, so a link to a file counts and a link whose target is gone does not.
bool TextFile_Exists(const std::string& path) {
  const std::string host = TextFile_HostPath(path);
  struct stat info {};
  return !host.empty() && ::stat(host.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

FileResult TextFile_Encode(const std::vector<std::string>& lines, std::string& bytes) {
  std::string unmappable;
  auto encoded = platform::utf8ToCp932(Lines_Join(lines), &unmappable);
  if (!encoded)
    return failure(FileStatus::NotEncodable,
                   "code page 932 cannot hold the character \"" + unmappable + "\"");
  // Assigned on success alone; after a failure the caller's bytes are as they were.
  bytes = std::move(*encoded);
  return {};
}

std::string TextFile_EncodeReplacing(const std::vector<std::string>& lines) {
  return platform::utf8ToCp932Replacing(Lines_Join(lines));
}

FileResult TextFile_Write(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  if (FileResult encoded = TextFile_Encode(lines, bytes); !encoded.ok()) return encoded;
  return TextFile_WriteBytes(path, bytes);
}

FileResult TextFile_WriteBytes(const std::string& path, const std::string& bytes) {

  const std::string host = TextFile_HostPath(path);
  if (host.empty()) return failure(FileStatus::WriteFailed, "no drive holds " + path);
  const std::string target = replaceTarget(host);

  // A read-only file is not replaced behind the user's back (the rename
  // would succeed): no write permission, or no write bit at all, which even
  // the superuser is meant to respect.
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode))
    return failure(FileStatus::WriteFailed, path + " is a folder");
  if (exists && ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
    return failure(FileStatus::WriteFailed, path + " is read-only");

  const size_t slash = target.rfind('/');
  // The host path is absolute, so there is a slash to find. For "/x" it is at 0, and the folder is
  // "/" instead of an empty text.
  const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
  std::string temporary = folder + (folder == "/" ? "" : "/") + "." +
                          target.substr(slash + 1) + ".XXXXXX";
  // The temporary file shares the target's folder because rename() cannot cross file systems.
  // mkstemp() fills in the X's in place, so temporary then holds the real name.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return failure(FileStatus::WriteFailed, errnoText(path));

  // mkstemp() creates the file for its owner alone, so the mode is set by hand: that of the file
  // being replaced, or for a new one 0666 less the umask (0644 with umask 022).
  const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~currentUmask());
  bool written = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  // The reason is taken now, before close() and unlink() can overwrite errno.
  std::string reason = written ? std::string() : errnoText(path);
  if (::close(fd) != 0 && written) {
    written = false;
    reason = errnoText(path);
  }
  if (written && ::rename(temporary.c_str(), target.c_str()) != 0) {
    written = false;
    reason = errnoText(path);
  }
  if (!written) {
    ::unlink(temporary.c_str());
    return failure(FileStatus::WriteFailed, reason);
  }
  return {};
}

FileResult TextFile_Read(const std::string& path, std::vector<std::string>& lines) {
  const std::string host = TextFile_HostPath(path);
  if (host.empty()) return failure(FileStatus::OpenFailed, "no drive holds " + path);
  struct stat info {};
  // Opening a folder for reading can succeed, so folders are turned away beforehand.
  if (::stat(host.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
    return failure(FileStatus::OpenFailed, "cannot open " + path);
  std::ifstream file(host, std::ios::binary);
  if (!file) return failure(FileStatus::OpenFailed, errnoText(path));
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return failure(FileStatus::OpenFailed, "cannot read " + path);
  const auto text = platform::cp932ToUtf8(bytes);
  if (!text) return failure(FileStatus::NotDecodable, path + " is not code page 932 text");
  // The caller's list is replaced only here, so a failed read leaves it alone. An empty file gives
  // an empty list.
  lines = Lines_Split(*text);
  return {};
}

}  // namespace ravolk
