/*
 * Classifies a path by its opening characters alone, without asking the file system;
 * InDeviceNamespace and HasWildcard build on the length that DevicePrefixLength finds, while
 * IsVerbatim makes its own, backslash-only test.
 */
#include "rtl/PathForm.h"

namespace rtl {
namespace {

bool IsSlash(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

size_t DevicePrefixLength(std::u16string_view path) {
  // Four characters must be there before any of them is indexed.
  if (path.size() < 4 || !IsSlash(path[3])) return 0;
  const bool dos = IsSlash(path[0]) && IsSlash(path[1]) && (path[2] == u'.' || path[2] == u'?');
  const bool nt = path[0] == u'\\' && path[1] == u'?' && path[2] == u'?';
  return dos || nt ? 4 : 0;
}

bool IsVerbatim(std::u16string_view path) { return path.starts_with(u"\\\\?\\") || path.starts_with(u"\\??\\"); }

bool InDeviceNamespace(std::u16string_view path) {
  const size_t prefix = DevicePrefixLength(path);
  if (prefix == 0) return false;
  const std::u16string_view rest = path.substr(prefix);
  // "\\?\C:\x" counts as a drive, but "\\?\C:", with no slash after the colon, means the volume
  // itself.
  const bool drive = rest.size() >= 3 && IsAsciiLetter(rest[0]) && rest[1] == u':' && IsSlash(rest[2]);
  return !(drive || rest.starts_with(u"UNC\\") || rest.starts_with(u"Volume{"));
}

bool HasWildcard(std::u16string_view path) {
  return path.find_first_of(u"*?", DevicePrefixLength(path)) != std::u16string_view::npos;
}

}  // namespace rtl
