#include "WindowsPath.h"

#include <algorithm>

namespace e2e {

std::string WindowsPathOf(std::string_view linuxPath) {
  std::string path = "Z:";
  path += linuxPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace e2e
