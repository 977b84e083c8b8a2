// The application's default title and the text of the standard exception box.
#pragma once

#include <string>
#include <string_view>

#include "rtl/CodePage.h"

namespace rtl {

using LowerCaseFn = std::u16string (*)(std::u16string_view);

// The executable's file name without its folder, cut at its first ".", every character
// after the first lowered by toLower.
std::u16string ApplicationTitle(std::u16string_view exePath, LowerCaseFn toLower);

// An error's message as the exception box shows it: a "." is appended when the message is
// not empty and its last character's code is above that of ".".
std::string ExceptionBoxText(std::string_view message, const rtl::CodePage& codePage);

}  // namespace rtl
