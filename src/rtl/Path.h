// Folder part and name part of a path.
#pragma once

#include <string_view>

#include "rtl/CodePage.h"

namespace rtl {

// The path splits after its last backslash or colon; forward slashes do not split. In the
// 8-bit form, nor does the second byte of a double-byte character; the UTF-16 form, the one
// file names use, splits every text that the code page holds at the same place.
std::string_view ExtractFilePath(std::string_view path, const CodePage& codePage);  // folder part
std::string_view ExtractFileName(std::string_view path, const CodePage& codePage);  // name part
std::u16string_view ExtractFilePath(std::u16string_view path);
std::u16string_view ExtractFileName(std::u16string_view path);

}  // namespace rtl
