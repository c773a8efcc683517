// Path and folder helpers on Windows paths ("C:\DATA\Photos 97"), UTF-8.
// Only Path_Long, Disk_Free and System_Dir touch the file system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileSystem.h"

namespace ravolk {

// A path for labels and the run log: with five pieces or more (a piece ends
// in a backslash, plus the text after the last one) it becomes piece 1,
// piece 2, "...\", the second-to-last and the last piece.
std::string Path_Short(const std::string& path);

// Free space of the drive named by the first two characters ("c:..."), as
// " (1,234.5M Free)"; empty when the drive cannot be asked or a number is 0.
std::string Disk_Free(const std::string& drive);
// The text for a number of free bytes (megabytes of 1,000,000, one decimal
// truncated, "###,###" grouping).
std::string Disk_FreeText(uint64_t freeBytes);
// The text for the drive's numbers: empty when they are unknown or any of
// them is 0 (a full drive shows nothing, not " (0M Free)").
std::string Disk_FreeText(const std::optional<platform::DiskSpace>& space);

// Text after the last backslash; empty without one or when it is the first
// character.
std::string Path_Name(const std::string& path);

// The path up to its last backslash ("C:\A\B" -> "C:\A", "C:\A" -> "C:\");
// empty without a backslash.
std::string Path_Parent(const std::string& path);

// The folder as the file system stores its names ("c:\data\" -> "C:\Data");
// empty when a component does not exist or the path is not "X:\...".
std::string Path_Long(const std::string& path);

// The system folder (where the archiver library is looked for) in drive form,
// without a trailing backslash; empty when no drive covers it.
std::string System_Dir();

// Upper-cases an archive base name: every character by its upper-case form
// (platform::upperCase, so two names that differ ignoring case still differ),
// except full-width a-z, Greek alpha-omega and Cyrillic a-ya, which keep
// their case.
std::string Name_UCase(const std::string& name);

}  // namespace ravolk
