/*
 * Translates between Windows and host paths and keeps a current drive with a current folder per
 * drive. A path for toHost() is made absolute by resolve(), then lookup() matches its names
 * against the disk; toWindows() goes the other way by comparing the leading parts with the drive
 * roots. The drive state sits in mutable fields that const methods share, and asking for the
 * current drive first brings it into line with the process's working directory. A query may
 * therefore change that state, and the first one on a fresh map may even move the process.
 */
#include "platform/DriveMap.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/Utf8.h"

namespace ravolk::platform {

namespace {

using Parts = std::vector<std::string>;

// toupper() is undefined for negative values, which the bytes of UTF-8 text can have as plain
// char, hence the cast.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool isDriveLetter(char c) {
  const char u = upper(c);
  return u >= 'A' && u <= 'Z';
}

// "X:" followed by anything: a path on drive X (absolute or drive-relative).
bool hasDrivePrefix(const std::string& path) {
  return path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':';
}

// Empty parts are kept: "a;;b" gives "a", "" and "b", and an empty text gives one empty part.
// parse() and appendResolved() pass over them.
Parts split(const std::string& text, char separator) {
  Parts parts;
  std::string::size_type start = 0;
  while (start <= text.size()) {
    const auto end = text.find(separator, start);
    const auto stop = end == std::string::npos ? text.size() : end;
    parts.push_back(text.substr(start, stop - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

// Appends the parts to base, dropping empty and "." parts and letting ".."
// remove the previous part; at the root ".." stays at the root.
void appendResolved(Parts& base, const Parts& parts) {
  for (const auto& part : parts) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!base.empty()) base.pop_back();
      continue;
    }
    base.push_back(part);
  }
}

// No parts gives "C:\", so the three leading characters are present even at a root; resolve() and
// lookup() cut them off with substr(3).
std::string windowsForm(char letter, const Parts& parts) {
  std::string out{letter, ':', '\\'};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '\\';
    out += parts[i];
  }
  return out;
}

std::string hostJoin(const std::string& root, const std::string& name) {
  return root == "/" ? "/" + name : root + "/" + name;
}

// The parts of a lexically normalised host absolute path.
Parts hostParts(const std::string& hostPath) {
  Parts parts;
  appendResolved(parts, split(hostPath, '/'));
  return parts;
}

std::string hostForm(const Parts& parts) {
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

bool isDirectoryHost(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of folder `dir` called `name`: as spelled when it exists,
// otherwise the first (in byte order) whose name matches ignoring case.
std::optional<std::string> findInFolder(const std::string& dir, const std::string& name) {
  struct stat st;
  // An exact hit saves reading the folder and keeps names apart that differ in case alone. lstat()
  // also finds a link whose target is gone.
  if (::lstat(hostJoin(dir, name).c_str(), &st) == 0) return name;
  DIR* handle = ::opendir(dir.c_str());
  if (!handle) return std::nullopt;
  const std::string wanted = foldCase(name);
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(handle)) {
    const std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    // readdir() promises no order, so the smallest match is kept to make the choice repeatable: of
    // "DATA" and "Data", "DATA" wins.
    if (foldCase(candidate) == wanted && (!found || candidate < *found)) found = candidate;
  }
  ::closedir(handle);
  return found;
}

std::string currentWorkingDirectory() {
  std::string buffer(PATH_MAX, '\0');
  while (!::getcwd(buffer.data(), buffer.size())) {
    // ERANGE means the buffer is too small, and it is doubled. Another error, such as a deleted
    // working directory, gives an empty text, which followWorkingDirectory() takes as unknown.
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

std::mutex instanceMutex;
std::unique_ptr<DriveMap> instancePtr;

}  // namespace

DriveMap& DriveMap::instance() {
  std::lock_guard lock(instanceMutex);
  if (!instancePtr) {
    const char* drives = std::getenv("RAVOLK_DRIVES");
    instancePtr = std::make_unique<DriveMap>(parse(drives ? drives : ""));
    instancePtr->initCurrent();
  }
  return *instancePtr;
}

void DriveMap::reset() {
  std::lock_guard lock(instanceMutex);
  if (!instancePtr) return;
  // Rebuilt in place, so references handed out earlier stay valid.
  const char* drives = std::getenv("RAVOLK_DRIVES");
  *instancePtr = parse(drives ? drives : "");
  // The assignment has wiped the current drive and folders, so they are worked out anew.
  instancePtr->initCurrent();
}

DriveMap DriveMap::parse(const std::string& text) {
  std::vector<Drive> drives;
  bool valid = true;
  for (auto entry : split(text, ';')) {
    const auto first = entry.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    entry = entry.substr(first, entry.find_last_not_of(" \t") - first + 1);
    const auto equals = entry.find('=');
    // The '=' must be at index 1, so "D=/x" passes while "DD=/x" and "=/x" do not. One bad entry
    // discards the good ones as well.
    if (equals != 1 || !isDriveLetter(entry[0]) || entry.size() < 3 || entry[2] != '/') {
      valid = false;
      break;
    }
    const char letter = upper(entry[0]);
    // Dropping the earlier entry keeps a letter from occurring twice; findDrive() stops at the
    // first match and would otherwise return the older root.
    std::erase_if(drives, [&](const Drive& d) { return d.letter == letter; });
    // Going through the parts tidies the root: "/media/usb/" becomes "/media/usb", and "/" stays
    // "/".
    drives.push_back({letter, hostForm(hostParts(entry.substr(2)))});
  }
  if (!valid || drives.empty()) drives = {{'C', "/"}};
  std::sort(drives.begin(), drives.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });

  DriveMap map;
  map.drives_ = std::move(drives);
  // Runs after the sort, because realRoots_ is matched to drives_ by index. A root that does not
  // exist has no real path and stands for itself.
  for (const auto& drive : map.drives_) {
    char* real = ::realpath(drive.hostRoot.c_str(), nullptr);
    map.realRoots_.push_back(real ? real : drive.hostRoot);
    std::free(real);
  }
  return map;
}

const std::vector<Drive>& DriveMap::drives() const { return drives_; }

// The pointer leads into drives_, so do not keep it across reset(), which replaces that list. Null
// for an unknown letter.
const Drive* DriveMap::findDrive(char letter) const {
  const char u = upper(letter);
  for (const auto& drive : drives_)
    if (drive.letter == u) return &drive;
  return nullptr;
}

bool DriveMap::hasDrive(char letter) const { return findDrive(letter) != nullptr; }

bool DriveMap::isReady(char letter) const {
  const Drive* drive = findDrive(letter);
  // Reading the folder's names needs R_OK, and reaching the entries in it needs X_OK.
  return drive && isDirectoryHost(drive->hostRoot) &&
         ::access(drive->hostRoot.c_str(), R_OK | X_OK) == 0;
}

std::optional<std::string> DriveMap::resolve(const std::string& path) const {
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  if (path[0] == '/') {
    // toWindows() gives a path with a drive prefix, so the call to resolve() below does not come
    // through here a second time.
    const auto windows = toWindows(path);
    return windows ? resolve(*windows) : std::nullopt;
  }
  char letter;
  std::string rest;
  if (hasDrivePrefix(path)) {
    letter = upper(path[0]);
    rest = path.substr(2);
  } else {
    letter = currentDrive();
    rest = path;
  }
  if (!hasDrive(letter)) return std::nullopt;
  // "\\server\share" names a network share, which is no drive of ours.
  if (!hasDrivePrefix(path) && rest.starts_with("\\\\")) return std::nullopt;

  Parts parts;
  // Without a leading backslash the path starts from that drive's current folder, whose parts go
  // in first: "C:a\..\b" with "C:\DATA" current gives "C:\DATA\b".
  if (!rest.starts_with('\\')) {
    const std::string base = currentDirectoryOf(letter);
    appendResolved(parts, split(base.substr(3), '\\'));
  }
  const Parts given = split(rest, '\\');
  // A '/' inside a part would act as a separator in the host path. The test precedes the ".."
  // handling, so "a/b\..\c" is refused too.
  for (const auto& part : given)
    if (part.find('/') != std::string::npos) return std::nullopt;
  appendResolved(parts, given);
  return windowsForm(letter, parts);
}

std::optional<DriveMap::Lookup> DriveMap::lookup(const std::string& path) const {
  const auto resolved = resolve(path);
  if (!resolved) return std::nullopt;
  // resolve() has already checked that the drive exists, so the pointer is not null.
  const Drive* drive = findDrive((*resolved)[0]);
  Parts parts;
  appendResolved(parts, split(resolved->substr(3), '\\'));

  Lookup result;
  result.exists = true;
  std::string host = drive->hostRoot;
  for (auto& part : parts) {
    // After the first missing part the others are kept as spelled, since nothing can exist below
    // it. With C: at "/" and "/Data" on disk, "c:\DATA\new\x" gives "/Data/new/x" with exists
    // false.
    if (result.exists) {
      const auto stored = findInFolder(host, part);
      if (stored)
        part = *stored;
      else
        result.exists = false;
    }
    host = hostJoin(host, part);
  }
  // access() follows links where findInFolder() does not, so a link with no target ends up as
  // missing. For a bare root, where the loop has not run, this is the whole test.
  result.exists = result.exists && ::access(host.c_str(), F_OK) == 0;
  result.hostPath = host;
  result.windowsPath = windowsForm(drive->letter, parts);
  return result;
}

std::optional<std::string> DriveMap::toHost(const std::string& windowsPath) const {
  const auto found = lookup(windowsPath);
  if (!found) return std::nullopt;
  return found->hostPath;
}

// How many leading parts of the host path the drive's root covers (the
// configured root or its real path), or nothing.
std::optional<std::size_t> DriveMap::coveredParts(std::size_t drive, const Parts& parts) const {
  std::optional<std::size_t> covered;
  for (const auto& root : {drives_[drive].hostRoot, realRoots_[drive]}) {
    const Parts rootParts = hostParts(root);
    // Whole parts are compared, not characters: the root "/srv/data" covers "/srv/data/x" but not
    // "/srv/database".
    if (rootParts.size() > parts.size() ||
        !std::equal(rootParts.begin(), rootParts.end(), parts.begin()))
      continue;
    if (!covered || rootParts.size() > *covered) covered = rootParts.size();
  }
  return covered;
}

// A letter of 0 lets all drives compete, and the one covering the most parts wins. With C=/ and
// E=/srv/data, "/srv/data/x" scores 0 on C: and 2 on E:, which gives "E:\x". The comparison is
// strict, so on a tie the lower letter stays.
std::optional<std::string> DriveMap::toWindowsOn(char letter, const std::string& hostPath) const {
  if (hostPath.empty() || hostPath[0] != '/') return std::nullopt;
  const Parts parts = hostParts(hostPath);
  std::optional<std::size_t> best;
  char bestLetter = 0;
  for (std::size_t i = 0; i < drives_.size(); ++i) {
    if (letter && drives_[i].letter != letter) continue;
    const auto covered = coveredParts(i, parts);
    if (covered && (!best || *covered > *best)) {
      best = covered;
      bestLetter = drives_[i].letter;
    }
  }
  if (!best) return std::nullopt;
  const Parts rest(parts.begin() + static_cast<std::ptrdiff_t>(*best), parts.end());
  // A host name holding a backslash has no Windows spelling.
  for (const auto& part : rest)
    if (part.find('\\') != std::string::npos) return std::nullopt;
  return windowsForm(bestLetter, rest);
}

std::optional<std::string> DriveMap::toWindows(const std::string& hostPath) const {
  if (hasDrivePrefix(hostPath)) return hostPath;
  return toWindowsOn(0, hostPath);
}

std::string DriveMap::normalize(const std::string& path) const {
  if (!path.empty() && path[0] == '/') {
    const auto windows = toWindows(path);
    if (windows) return *windows;
  }
  return path;
}

void DriveMap::initCurrent() const {
  currentFolders_.clear();
  for (const auto& drive : drives_) currentFolders_.emplace_back(drive.letter, windowsForm(drive.letter, {}));
  current_ = 0;  // so that the drive with the longest root is chosen
  // A folder left over here could make followWorkingDirectory() report success early, with
  // current_ still 0.
  syncedCwd_.clear();
  if (followWorkingDirectory()) return;
  // Holds when no drive is ready: the first letter becomes current without a chdir(). front()
  // needs at least one drive, which parse() provides.
  current_ = drives_.front().letter;
  for (const auto& drive : drives_) {
    if (!isReady(drive.letter)) continue;
    if (::chdir(drive.hostRoot.c_str()) == 0) {
      current_ = drive.letter;
      syncedCwd_ = currentWorkingDirectory();
      return;
    }
  }
}

// Someone else may have moved the process (the archiver library, which has
// a drive map of its own, or a child's set-up code): the working directory
// is the truth for the current drive and its folder. Prefers the current
// drive when its root covers the folder too (C: = "/" covers every D:).
bool DriveMap::followWorkingDirectory() const {
  const std::string cwd = currentWorkingDirectory();
  if (cwd.empty()) return false;
  // Nothing has moved since the last look, so the usual case costs a single getcwd().
  if (cwd == syncedCwd_) return true;
  auto here = current_ ? toWindowsOn(current_, cwd) : std::nullopt;
  if (!here) here = toWindowsOn(0, cwd);
  // A folder that no ready drive covers leaves the state alone, syncedCwd_ included, so the next
  // call tries again.
  if (!here || !isReady((*here)[0])) return false;
  syncedCwd_ = cwd;
  current_ = (*here)[0];
  for (auto& [drive, folder] : currentFolders_)
    if (drive == current_) folder = *here;
  return true;
}

std::string* DriveMap::folderOf(char letter) const {
  // Called for its effect: it fills currentFolders_ on first use and takes in a move of the
  // working directory. The pointer returned leads into that list, and initCurrent() makes it
  // stale.
  currentDrive();
  const char u = upper(letter);
  for (auto& [drive, folder] : currentFolders_)
    if (drive == u) return &folder;
  return nullptr;
}

char DriveMap::currentDrive() const {
  // 0 means not set up yet. Otherwise a failed follow is ignored, and the last known drive stands.
  if (current_ == 0)
    initCurrent();
  else
    followWorkingDirectory();
  return current_;
}

std::string DriveMap::currentDirectory() const { return currentDirectoryOf(currentDrive()); }

std::string DriveMap::currentDirectoryOf(char letter) const {
  const std::string* folder = folderOf(letter);
  return folder ? *folder : std::string();
}

bool DriveMap::moveTo(char letter, const std::string& hostPath) {
  if (::chdir(hostPath.c_str()) != 0) return false;
  current_ = letter;
  // Stores what getcwd() reports, which has links resolved and may differ from hostPath. With
  // hostPath here, the next query could take this move for someone else's and choose the drive
  // afresh.
  syncedCwd_ = currentWorkingDirectory();
  return true;
}

bool DriveMap::changeDrive(char letter) {
  const Drive* drive = findDrive(letter);
  if (!drive || !isReady(drive->letter)) return false;
  // folderOf() finds an entry here, since initCurrent() makes one per drive and findDrive() knows
  // this letter. If the folder has since gone, the chdir() in moveTo() fails and the current drive
  // stays.
  const auto host = toHost(*folderOf(drive->letter));
  return host && moveTo(drive->letter, *host);
}

bool DriveMap::changeDirectory(const std::string& windowsPath) {
  const auto found = lookup(windowsPath);
  if (!found || !found->exists || !isReady(found->windowsPath[0])) return false;
  if (!isDirectoryHost(found->hostPath)) return false;
  const char letter = found->windowsPath[0];
  // On the current drive the process moves first, so a failed chdir() leaves the remembered folder
  // unchanged. On another drive the folder is just noted, and changeDrive() goes there later.
  if (letter == currentDrive() && !moveTo(letter, found->hostPath)) return false;
  *folderOf(letter) = found->windowsPath;
  return true;
}

}  // namespace ravolk::platform
