// Windows side of the file services: the wide calls, with the exact UTF-16 names.
#include <windows.h>

#include <algorithm>

#include "os/Files.h"
#include "rtl/DeviceName.h"
#include "rtl/PathForm.h"

namespace os {
namespace {

// Below this length, as written and once resolved, every path works as written; from it on a
// path takes the \\?\ form, which the wide calls accept at any length on every version.
constexpr size_t kLongPath = MAX_PATH - 12;

const wchar_t* Wide(const std::u16string& path) { return reinterpret_cast<const wchar_t*>(path.c_str()); }

// The path made absolute as the system itself resolves it against the current folder; nullopt
// when the system cannot.
std::optional<std::u16string> FullPath(const std::u16string& path) {
  const DWORD need = GetFullPathNameW(Wide(path), 0, nullptr, nullptr);
  if (need == 0) return std::nullopt;
  std::u16string full(need, u'\0');
  const DWORD length = GetFullPathNameW(Wide(path), need, reinterpret_cast<wchar_t*>(full.data()), nullptr);
  if (length == 0 || length >= need) return std::nullopt;
  full.resize(length);
  return full;
}

// The \\?\ form of a resolved path. A resolved \\.\ path is already in the device namespace
// and keeps its meaning under the verbatim prefix; a share's path goes below \\?\UNC\.
std::u16string VerbatimForm(const std::u16string& full) {
  if (rtl::DevicePrefixLength(full) != 0) return u"\\\\?\\" + full.substr(4);
  if (full.starts_with(u"\\\\")) return u"\\\\?\\UNC\\" + full.substr(2);
  return u"\\\\?\\" + full;
}

// Errors with which an open says that there is no file by that name, whatever a directory
// search matched: in a \\?\ path the search may read "sub/a.dat" as a folder and a name where
// the open, like the system everywhere else, takes one name with a slash in it.
bool FindsNoFile(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return true;
    default:
      return false;
  }
}

// False when the path opens as anything but a file on a disk, or when opening it finds no file.
// A file that cannot be opened just to look at it (no right to) counts as one: opening it for
// reading later tells.
bool IsDiskFile(const std::u16string& path) {
  const HANDLE file = CreateFileW(Wide(path), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_NO_RECALL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return !FindsNoFile(GetLastError());
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  return disk;
}

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

std::optional<std::u16string> SystemPath(std::u16string_view path) {
  if (path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  std::u16string system(path);
  if (system.starts_with(u"\\??\\")) return u"\\\\?\\" + system.substr(4);
  if (rtl::IsVerbatim(system) || rtl::InDeviceNamespace(system)) return system;
  const std::optional<std::u16string> full = FullPath(system);
  if (!full || (system.size() < kLongPath && full->size() < kLongPath)) return system;
  return VerbatimForm(*full);
}

bool FileExists(std::u16string_view path) noexcept {
  try {
    if (path.empty() || path.back() == u'\\' || rtl::InDeviceNamespace(path) || rtl::IsDeviceName(path)) return false;
    const std::optional<std::u16string> system = SystemPath(path);
    if (!system) return false;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(Wide(*system), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    // Any entry that is not a folder counts, whatever its time stamps.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    if (rtl::IsDeviceName(reinterpret_cast<const char16_t*>(found.cFileName))) return false;
    // A path with wildcards cannot be opened; the first match decides alone.
    return rtl::HasWildcard(path) || IsDiskFile(*system);
  } catch (...) {
    return false;
  }
}

ReadOnlyFile::~ReadOnlyFile() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
}

bool ReadOnlyFile::Open(std::u16string_view path) {
  const std::optional<std::u16string> system = SystemPath(path);
  if (!system || handle_ != -1) return false;
  const HANDLE file = CreateFileW(Wide(*system), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
    CloseHandle(file);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  size_ = static_cast<uint64_t>(size.QuadPart);
  return true;
}

std::optional<size_t> ReadOnlyFile::Read(char* buffer, size_t size) {
  const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  DWORD read = 0;
  if (!ReadFile(AsHandle(handle_), buffer, chunk, &read, nullptr)) return std::nullopt;
  return read;
}

void DeleteFileQuietly(std::u16string_view path) noexcept {
  try {
    if (const std::optional<std::u16string> system = SystemPath(path)) DeleteFileW(Wide(*system));
  } catch (...) {
    // Nothing is reported.
  }
}

}  // namespace os
