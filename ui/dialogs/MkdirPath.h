// The window-free core of the new-folder dialog: the name test and the path
// of the folder to create inside the output folder.
#pragma once

#include <string>

namespace ravolk::ui {

// A name may be used unless it holds a backslash before its last character
// (one trailing backslash is allowed and dropped by Mkdir_Path).
bool Mkdir_NameUsable(const std::string& name);

// baseDir (a folder path, "D:\" at a root, "D:\ARC" elsewhere) joined with
// name; one trailing backslash of the result is dropped. Empty when baseDir
// is empty: the output folder could not be resolved, and there is no folder
// to create the new one in.
std::string Mkdir_Path(const std::string& baseDir, const std::string& name);

}  // namespace ravolk::ui
