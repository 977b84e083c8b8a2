#include "rtl/Path.h"

namespace rtl {
namespace {

// Index just past the last backslash or colon, or 0 when there is none.
size_t NameStart(std::string_view path, const rtl::CodePage& codePage) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (codePage.IsLeadByte(byte) && i + 1 < path.size()) {
      ++i;  // the trail byte is never a separator
    } else if (byte == '\\' || byte == ':') {
      start = i + 1;
    }
  }
  return start;
}

}  // namespace

std::string_view ExtractFilePath(std::string_view path, const rtl::CodePage& codePage) {
  return path.substr(0, NameStart(path, codePage));
}

std::string_view ExtractFileName(std::string_view path, const rtl::CodePage& codePage) {
  return path.substr(NameStart(path, codePage));
}

}  // namespace rtl
