// Paths of the build (Linux paths) as the Windows programs under Wine see them, and the
// conversions between the test's 8-bit texts and UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace e2e {

// "/a/b" becomes "Z:\a\b": Wine maps the Linux root to drive Z.
std::string WindowsPathOf(std::string_view linuxPath);

// 8-bit text of the ANSI code page in UTF-16.
std::wstring WideOf(std::string_view ansi);
// UTF-16 text as the program shows it in the ANSI code page: never a best fit, a character
// that the code page lacks is its default character.
std::string AnsiOf(std::wstring_view wide);
// UTF-16 text in UTF-8, as a descriptor holds it, and back.
std::string Utf8Of(std::wstring_view wide);
std::wstring WideOfUtf8(std::string_view utf8);

}  // namespace e2e
