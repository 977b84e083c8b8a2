// The system's own text converters, as the tests' reference for code pages: iconv natively,
// MultiByteToWideChar and WideCharToMultiByte on Windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

// UTF-8 text written in a code page: on Windows by its number, natively by the iconv name.
// nullopt when the system lacks the code page or the text holds a character it lacks
// (nothing is ever best-fitted).
std::optional<std::string> WriteInCodePage(std::string_view utf8, unsigned codePage, const char* iconvName);

// UTF-8 text (valid) as UTF-16.
std::u16string Utf16Of(std::string_view utf8);

}  // namespace testing_support
