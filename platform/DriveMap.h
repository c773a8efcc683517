// Windows-style drives over the host file system.
//
// Every path inside the program is a Windows path ("C:\DATA\Photos 97").
// The drive map turns drive letters into host folders: by default C: is the
// host root "/", and RAVOLK_DRIVES ("C=/;D=/media/usb;E=/srv") overrides it.
// A drive whose host folder is missing or unreadable is listed but not ready.
//
// Like Windows, the process has a current drive and one current folder per
// drive. The current drive's current folder is always also the real working
// directory of the process, so code outside the program sees the same folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ravolk::platform {

struct Drive {
  char letter;           // upper case, 'A'..'Z'
  std::string hostRoot;  // host folder the drive's root maps to
};

class DriveMap {
 public:
  // The process-wide map, built from RAVOLK_DRIVES (or the default) on first
  // use. Tests call reset() after changing the variable.
  // The map is for the program's one thread; it is not locked.
  static DriveMap& instance();
  static void reset();  // rebuilds the instance in place

  // Parses "C=/;D=/media/usb". Letters are case-insensitive; later entries
  // win; empty entries are passed over. An empty text, or one with an entry
  // that is not "<letter>=<absolute folder>", gives the default map (C: = "/").
  static DriveMap parse(const std::string& text);

  const std::vector<Drive>& drives() const;  // sorted by letter
  bool hasDrive(char letter) const;
  bool isReady(char letter) const;  // host root exists and can be read

  // "C:\a\b" -> host path. Each component is matched exactly first, then
  // ignoring letter case, so "c:\DATA" finds "/Data". A component that does
  // not exist is kept as spelled. Takes every path resolve() takes; empty
  // for a path without a known drive.
  std::optional<std::string> toHost(const std::string& windowsPath) const;

  // Host absolute path -> drive form, choosing the drive with the longest
  // matching root ("/srv/data/x" -> "E:\x" when E=/srv/data). Windows paths
  // pass through unchanged. Empty when no drive covers the path.
  std::optional<std::string> toWindows(const std::string& hostPath) const;

  // Accepts either a Windows path or a host absolute path and gives the
  // Windows form; anything else is returned unchanged.
  std::string normalize(const std::string& path) const;

  // Any path the user may give (absolute "C:\a", drive-relative "C:a" or
  // "C:", rooted "\a", relative "a\b", or a host absolute "/x") as an
  // absolute Windows path with "." and ".." resolved lexically (".." stops
  // at the root). Empty for an unknown drive or a path that cannot name a
  // host entry (a component holding '/' or a NUL character).
  std::optional<std::string> resolve(const std::string& path) const;

  // resolve() followed by the name lookup of toHost(). windowsPath carries
  // the names as stored; exists says whether every component was found.
  struct Lookup {
    std::string windowsPath;
    std::string hostPath;
    bool exists = false;
  };
  std::optional<Lookup> lookup(const std::string& path) const;

  // Current drive and folders. Folders are Windows paths without a trailing
  // backslash except at a root ("C:\"), with the names as stored.
  // They start from the working directory: the drive covering it (the one
  // with the longest root) with that folder, every other drive at its root;
  // when no ready drive covers it, the first ready drive at its root, and
  // the process moves there. When the working directory is changed behind
  // the map's back, the map follows it (its drive becomes current).
  char currentDrive() const;
  std::string currentDirectory() const;           // of the current drive
  std::string currentDirectoryOf(char letter) const;  // empty: unknown drive

  // ChDrive: makes the drive current (and chdir()s to its current folder).
  // Fails for an unknown or not-ready drive, or when its folder is gone.
  bool changeDrive(char letter);

  // ChDir: sets the current folder of the path's drive (a path without a
  // drive is relative to the current drive's current folder). The current
  // drive does not change; when the path is on it, the process chdir()s.
  // Fails when the folder does not exist or the drive is not ready.
  bool changeDirectory(const std::string& windowsPath);

 private:
  std::vector<Drive> drives_;
  // realpath() of each root, so that getcwd() results match a drive whose
  // configured root goes through a symbolic link.
  std::vector<std::string> realRoots_;
  mutable char current_ = 0;
  mutable std::vector<std::pair<char, std::string>> currentFolders_;
  mutable std::string syncedCwd_;  // working directory the state above matches
  void initCurrent() const;
  bool followWorkingDirectory() const;
  bool moveTo(char letter, const std::string& hostPath);
  const Drive* findDrive(char letter) const;
  std::string* folderOf(char letter) const;
  std::optional<std::size_t> coveredParts(std::size_t drive,
                                          const std::vector<std::string>& parts) const;
  std::optional<std::string> toWindowsOn(char letter, const std::string& hostPath) const;
};

}  // namespace ravolk::platform
