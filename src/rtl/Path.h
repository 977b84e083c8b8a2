// Folder part and name part of an 8-bit path.
#pragma once

#include <string_view>

#include "rtl/CodePage.h"

namespace rtl {

// The path splits after its last backslash or colon; forward slashes do not split, nor
// does the second byte of a double-byte character.
std::string_view ExtractFilePath(std::string_view path, const rtl::CodePage& codePage);  // folder part
std::string_view ExtractFileName(std::string_view path, const rtl::CodePage& codePage);  // name part

}  // namespace rtl
