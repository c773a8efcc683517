// The temporary archives of a run, and what is left of killed runs.
//
// A run writes its new archive to ".unlha.XXXXXX" (mkostemp's six letters
// and digits) and holds an exclusive flock on it until the file is renamed
// or removed. A run killed outright (SIGKILL, a power cut) cannot remove its
// file, but its lock dies with it: a file of our name that nobody holds a
// lock on is left over, and the next run that writes in that folder takes
// it away.
#pragma once

#include <string>
#include <string_view>

namespace ravolk::unlha {

// Our exact temporary name: ".unlha." and six letters or digits.
bool isTemporaryArchiveName(std::string_view name);

// Creates a locked temporary file in `folder` (empty: "."). Returns its
// descriptor for writing, or -1 with errno set; `lockFd` receives a second
// descriptor that holds the lock until it is closed, and `path` the name.
// Where the file system has no locks the file is made all the same.
int createLockedTemp(const std::string& folder, std::string& path, int& lockFd);

// Removes the temporary files in `folder` that no live run holds: regular
// files of our exact name, owned by this user, whose lock can be taken at
// once. Anything else is left alone.
void removeLeftoverTemps(const std::string& folder);

}  // namespace ravolk::unlha
