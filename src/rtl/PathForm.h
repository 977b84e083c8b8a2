// The forms a Windows path can take at its start: plain, or one of the prefixes that lead into
// the system's device namespace (\\.\, \\?\ and \??\).
#pragma once

#include <cstddef>
#include <string_view>

namespace rtl {

// 4 when the path begins with \\.\ or \\?\ (either slash in each place) or with \??\, 0 otherwise.
size_t DevicePrefixLength(std::u16string_view path);

// True for \\?\ and \??\ written with backslashes: the system takes the rest as it stands, a
// forward slash is part of a name and "." and ".." are names.
bool IsVerbatim(std::u16string_view path);

// True when the path leads into the device namespace elsewhere than to a file system: a pipe,
// a port, a console, a raw volume or disk. A drive ("\\?\C:\..."), a network share
// ("\\?\UNC\...") and a volume by its name ("\\?\Volume{...}\...") are file-system paths.
bool InDeviceNamespace(std::u16string_view path);

// True when "*" or "?" stands in the path after its prefix, whose "?" is no wildcard.
bool HasWildcard(std::u16string_view path);

}  // namespace rtl
