// File services on 8-bit paths in the ANSI code page; relative paths use the current folder.
#pragma once

#include <optional>
#include <string>

namespace os {

// True when a directory search for the path finds an entry that is not a folder; "*" and
// "?" are wildcards and the first match decides. Empty paths and paths ending in a
// backslash give false. Never throws.
bool FileExists(const std::string& path);

// The whole file, opened for reading with other readers allowed and writers denied;
// nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Deletes the file; whether it worked is neither reported nor looked at.
void DeleteFileQuietly(const std::string& path) noexcept;

}  // namespace os
