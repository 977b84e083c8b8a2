/*
 * Decides whether a path leads to a reserved device by cutting its last component down to a bare
 * name and comparing that with the fixed names and the numbered ports.
 */
#include "rtl/DeviceName.h"

#include "rtl/AsciiCase.h"

namespace rtl {
namespace {

bool IsPortDigit(char16_t c) { return (c >= u'1' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3'; }

}  // namespace

bool IsDeviceName(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"\\/");
  std::u16string_view base = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  // The extension goes first, so that the blanks before it become trailing ones: "nul .txt"
  // shrinks to "nul " and then "nul".
  base = base.substr(0, base.find_first_of(u".:"));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);

  constexpr std::u16string_view kFixed[] = {u"con", u"prn", u"aux", u"nul", u"conin$", u"conout$"};
  for (std::u16string_view name : kFixed)
    if (EqualsIgnoringAsciiCase(base, name)) return true;
  if (base.size() != 4 || !IsPortDigit(base[3])) return false;
  const std::u16string_view stem = base.substr(0, 3);
  return EqualsIgnoringAsciiCase(stem, std::u16string_view(u"com")) ||
         EqualsIgnoringAsciiCase(stem, std::u16string_view(u"lpt"));
}

}  // namespace rtl
