/*
 * Derives a title from the executable's path and finishes an error message with a full stop,
 * stepping through the message by whole characters of the code page.
 */
#include "rtl/ApplicationTitle.h"

namespace rtl {

std::u16string ApplicationTitle(std::u16string_view exePath, LowerCaseFn toLower) {
  const size_t slash = exePath.find_last_of(u"\\/:");
  std::u16string_view name = slash == std::u16string_view::npos ? exePath : exePath.substr(slash + 1);
  // Without a dot the whole name stays; a name that starts with one leaves nothing.
  name = name.substr(0, name.find(u'.'));
  if (name.empty()) return {};
  std::u16string title(name.substr(0, 1));
  title += toLower(name.substr(1));
  return title;
}

std::string ExceptionBoxText(std::string_view message, const rtl::CodePage& codePage) {
  std::string text(message);
  if (text.empty()) return text;
  // The last character starts at the last byte that is not a double-byte character's trail.
  size_t last = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    last = i;
    if (codePage.IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
  }
  // "Failed" gains a stop, while "Done!" stays, as "!" sorts below ".".
  if (static_cast<unsigned char>(text[last]) > '.') text.push_back('.');
  return text;
}

}  // namespace rtl
