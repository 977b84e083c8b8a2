// Folder part and name part of a path: as it is shown, and as the file system reads it.
#pragma once

#include <string_view>

#include "rtl/CodePage.h"

namespace rtl {

// As shown: the path splits after its last backslash or colon; forward slashes do not split. In
// the 8-bit form, nor does the second byte of a double-byte character; the UTF-16 form splits
// every text that the code page holds at the same place.
std::string_view ExtractFilePath(std::string_view path, const CodePage& codePage);  // folder part
std::string_view ExtractFileName(std::string_view path, const CodePage& codePage);  // name part
std::u16string_view ExtractFilePath(std::u16string_view path);
std::u16string_view ExtractFileName(std::u16string_view path);

// The folder part as the system's file calls read the path, for the paths built from it: up
// to and including its last backslash, forward slash or colon. In the verbatim forms, \\?\ and
// \??\, a forward slash is part of a name, as it is there for the system.
std::u16string_view SystemFolderPart(std::u16string_view path);

}  // namespace rtl
