// Turning the paths of a command line into host paths.
//
// The program passes Windows paths ("D:\ARC\PHOTOS 97.LZH"); users of the
// tool pass host paths. Both are accepted: a path with a drive letter goes
// through the drive map, anything else has its backslashes made slashes.
#pragma once

#include <optional>
#include <string>

namespace ravolk::unlha {

// Empty when the path names a drive the map does not know.
std::optional<std::string> hostPathOf(const std::string& path);

// Folder part and last component of a host path ("a/b/c" -> "a/b", "c";
// "c" -> "", "c"; "/c" -> "/", "c").
std::string parentOf(const std::string& hostPath);
std::string lastComponentOf(const std::string& hostPath);

// "a" + "b" -> "a/b", keeping a single slash.
std::string joinPath(const std::string& folder, const std::string& name);

}  // namespace ravolk::unlha
