// POSIX side: the formats of an English (United States) locale, whatever the environment
// says, so that the program reads the same everywhere.
#include "os/Locale.h"

namespace os {
namespace {

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

rtl::FormatSettings UserFormatSettings() { return rtl::FormatSettings{}; }

bool SameTextInUserLocale(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

}  // namespace os
