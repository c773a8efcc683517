/*
 * Takes Windows paths apart by their backslashes and turns drive sizes into label text.
 * Path_Short, Path_Name, Path_Parent and Name_UCase work on the string alone, while Path_Long,
 * Disk_Free and System_Dir ask the platform layer. Where there is no answer the functions return
 * an empty string instead of throwing an error of their own, so callers have to test for it.
 * Disk_Free runs through both Disk_FreeText overloads, the first filtering the drive's numbers and
 * the second formatting the bytes.
 */
#include "engine/PathUtils.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"

namespace ravolk {

std::string Path_Short(const std::string& path) {
  if (path.empty()) return {};
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t slash = path.find('\\'); slash != std::string::npos;
       slash = path.find('\\', start)) {
    pieces.push_back(path.substr(start, slash - start + 1));
    start = slash + 1;
  }
  pieces.push_back(path.substr(start));
  if (pieces.size() <= 4) return path;
  return pieces[0] + pieces[1] + "...\\" + pieces[pieces.size() - 2] + pieces.back();
}

namespace {

// "###,###": no leading zeros, digits grouped by three with ",".
std::string groupThousands(uint64_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
    // before the 2 and one before the 5. The test on i keeps 123456 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace

std::string Disk_FreeText(uint64_t freeBytes) {
  // Counting in tenths of a megabyte truncates without floating point: 1234567890 bytes give 12345
  // tenths, so 1234 and 5, shown as 1,234.5M. Less than 100000 bytes shows as 0M.
  const uint64_t tenths = freeBytes / 100000;
  const uint64_t megabytes = tenths / 10;
  const uint64_t decimal = tenths % 10;
  std::string text = " (" + (megabytes == 0 ? std::string("0") : groupThousands(megabytes));
  if (decimal != 0) text += "." + std::to_string(decimal);
  return text + "M Free)";
}

std::string Disk_FreeText(const std::optional<platform::DiskSpace>& space) {
  if (!space || space->sectorsPerCluster == 0 || space->bytesPerSector == 0 ||
      space->freeClusters == 0) {
    return {};
  }
  // 128-bit product: no drive the platform reports can overflow it.
  const unsigned __int128 bytes = static_cast<unsigned __int128>(space->bytesPerSector) *
                                  space->sectorsPerCluster * space->freeClusters;
  // Caps the value before narrowing, since a plain cast would wrap a huge product to a small
  // number.
  return Disk_FreeText(bytes > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(bytes));
}

// Only the first two characters count, so a full path will do. The casts to unsigned char are
// needed because isalpha and toupper are undefined for negative values, which UTF-8 bytes can be
// where char is signed.
std::string Disk_Free(const std::string& drive) {
  if (drive.size() < 2 || drive[1] != ':' ||
      !std::isalpha(static_cast<unsigned char>(drive[0]))) {
    return {};
  }
  return Disk_FreeText(
      platform::diskSpace(static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])))));
}

std::string Path_Name(const std::string& path) {
  const std::size_t last = path.rfind('\\');
  if (last == std::string::npos || last == 0) return {};
  return path.substr(last + 1);
}

std::string Path_Parent(const std::string& path) {
  const std::size_t last = path.rfind('\\');
  if (last == std::string::npos) return {};
  std::string parent = path.substr(0, last);
  if (parent.size() == 2 && parent[1] == ':') parent += '\\';
  return parent;
}

namespace {

bool startsWithDriveRoot(const std::string& path) {
  return path.size() >= 3 && path[1] == ':' && path[2] == '\\';
}

std::string upperDrive(const std::string& path) {
  std::string drive = path.substr(0, 2);
  drive[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  return drive;
}

}  // namespace

std::string Path_Long(const std::string& path) {
  constexpr std::size_t kMaxComponents = 256;
  // A root has no component to look up and is answered at once, with its drive letter in upper
  // case.
  if (path.size() == 3 && startsWithDriveRoot(path)) return upperDrive(path) + "\\";
  if (path.size() <= 3 || !startsWithDriveRoot(path)) return {};

  // "." is the folder itself, ".." its parent (never above the root) and an
  // empty component nothing: each lookup below must name one more real
  // component, or C:\P\.\Q would give C:\P\P\Q.
  const auto plain = platform::DriveMap::instance().resolve(path);
  if (!plain) return {};
  if (plain->size() == 3) return *plain;

  std::vector<std::string> components{plain->substr(0, 2)};
  // Looks up each longer prefix in turn: for C:\data\x first C:\data with end at 7, then from
  // start 8 the whole path. Past the last backslash find returns npos, which min turns into the
  // path's length, and the next start then ends the loop.
  for (std::size_t start = 3; start < plain->size();) {
    const std::size_t end = std::min(plain->find('\\', start), plain->size());
    const auto name = platform::findEntryName(plain->substr(0, end));
    if (!name) return {};
    components.push_back(*name);
    start = end + 1;
  }
  // The drive is counted too, so at most 255 names may follow it.
  if (components.size() > kMaxComponents) return {};

  std::string result = components[0];
  for (std::size_t i = 1; i < components.size(); ++i) {
    // A reported name ends at its first NUL, as the system's lookup gives it.
    result += '\\' + components[i].substr(0, components[i].find('\0'));
  }
  return result;
}

std::string System_Dir() {
  auto windows = platform::DriveMap::instance().toWindows(platform::systemDirectoryHost());
  if (!windows) return {};
  std::string dir = *windows;
  // The length test spares a drive root such as C:\, which needs its backslash.
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

std::string Name_UCase(const std::string& name) {
  std::u32string chars = platform::decodeUtf8(name);
  for (char32_t& c : chars) {
    // The ranges are compared as code points, which is why the name is decoded first. Letters just
    // outside them, such as U+0451 after the Cyrillic range, do go to platform::upperCase.
    const bool keepsCase = (c >= 0xFF41 && c <= 0xFF5A) ||  // full-width a..z
                           (c >= 0x03B1 && c <= 0x03C9) ||  // Greek alpha..omega
                           (c >= 0x0430 && c <= 0x044F);    // Cyrillic a..ya
    if (!keepsCase) c = platform::upperCase(c);
  }
  return platform::encodeUtf8(chars);
}

}  // namespace ravolk
