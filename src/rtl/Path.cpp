#include "rtl/Path.h"

#include "rtl/PathForm.h"

namespace rtl {
namespace {

// Index just past the last backslash or colon (and forward slash, when slashSplits), or 0 when
// there is none; isLead(c) tells whether c and the unit after it form one character.
template <class Char, class IsLead>
size_t NameStart(std::basic_string_view<Char> path, IsLead isLead, bool slashSplits = false) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const Char c = path[i];
    if (isLead(c) && i + 1 < path.size()) {
      ++i;  // the second unit is never a separator
    } else if (c == Char('\\') || c == Char(':') || (slashSplits && c == Char('/'))) {
      start = i + 1;
    }
  }
  return start;
}

size_t NameStart(std::string_view path, const CodePage& codePage) {
  return NameStart(path, [&codePage](char c) { return codePage.IsLeadByte(static_cast<unsigned char>(c)); });
}

size_t NameStart(std::u16string_view path, bool slashSplits = false) {
  return NameStart(path, [](char16_t) { return false; }, slashSplits);
}

}  // namespace

std::string_view ExtractFilePath(std::string_view path, const CodePage& codePage) {
  return path.substr(0, NameStart(path, codePage));
}

std::string_view ExtractFileName(std::string_view path, const CodePage& codePage) {
  return path.substr(NameStart(path, codePage));
}

std::u16string_view ExtractFilePath(std::u16string_view path) { return path.substr(0, NameStart(path)); }

std::u16string_view ExtractFileName(std::u16string_view path) { return path.substr(NameStart(path)); }

std::u16string_view SystemFolderPart(std::u16string_view path) {
  return path.substr(0, NameStart(path, !IsVerbatim(path)));
}

}  // namespace rtl
