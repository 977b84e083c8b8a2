// The toolkit's texts: 8-bit in the ANSI code page outside, UTF-16 towards the system.
#pragma once

#include <string>
#include <string_view>

#include "os/CodePage.h"

namespace toolkit {

inline std::u16string ToWide(std::string_view ansi) { return os::SystemCodePage().ToUtf16(ansi); }

// char16_t and wchar_t are both UTF-16 code units on Windows.
inline const wchar_t* WidePtr(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

}  // namespace toolkit
