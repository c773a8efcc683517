/*
 * Tests a folder name and joins it to its base folder.
 */
#include "ui/dialogs/MkdirPath.h"

namespace ravolk::ui {

bool Mkdir_NameUsable(const std::string& name) {
  const auto pos = name.find('\\');
  return pos == std::string::npos || pos + 1 == name.size();
}

std::string Mkdir_Path(const std::string& baseDir, const std::string& name) {
  if (baseDir.empty()) return {};
  std::string path = baseDir;
  if (path.back() != '\\') path += '\\';
  path += name;
  // "D:\ARC" with "NEW\" gives "D:\ARC\NEW"; an empty name gives "D:\ARC".
  if (path.back() == '\\') path.pop_back();
  return path;
}

}  // namespace ravolk::ui
