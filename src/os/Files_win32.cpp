// Windows side of the file services: the wide calls, with the exact UTF-16 names.
#include <windows.h>

#include <algorithm>

#include "os/Files.h"
#include "rtl/DeviceName.h"

namespace os {
namespace {

// Below this length every path works as written; from it on a path takes the \\?\ form,
// which the wide calls accept at any length on every version.
constexpr size_t kLongPath = MAX_PATH - 12;

bool IsSlash(char16_t c) { return c == u'\\' || c == u'/'; }

// \\.\, \\?\ and \??\ lead into the system's device namespace, where a name can be a pipe, a
// port or a volume rather than a file. Only file-system paths are taken there: a drive
// ("\\?\C:\..."), a network share ("\\?\UNC\...") or a volume ("\\?\Volume{...}\...").
bool InDeviceNamespace(std::u16string_view path) {
  if (path.size() < 4 || !IsSlash(path[3])) return false;
  const bool dos = IsSlash(path[0]) && IsSlash(path[1]) && (path[2] == u'.' || path[2] == u'?');
  const bool nt = path[0] == u'\\' && path[1] == u'?' && path[2] == u'?';
  if (!dos && !nt) return false;
  const std::u16string_view rest = path.substr(4);
  const bool drive = rest.size() >= 3 && rest[1] == u':' && IsSlash(rest[2]) &&
                     ((rest[0] >= u'A' && rest[0] <= u'Z') || (rest[0] >= u'a' && rest[0] <= u'z'));
  return !(drive || rest.starts_with(u"UNC\\") || rest.starts_with(u"Volume{"));
}

bool HasWildcard(std::u16string_view path) { return path.find_first_of(u"*?") != std::u16string_view::npos; }

// The path as the wide calls take it; nullopt for one that no file can have (a zero unit
// would cut it short and name another file).
std::optional<std::wstring> SystemPath(std::u16string_view path) {
  if (path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  std::wstring wide(path.begin(), path.end());
  if (wide.size() < kLongPath || InDeviceNamespace(path) || wide.starts_with(L"\\\\?\\")) return wide;
  // Made absolute as the system itself would resolve it against the current folder.
  const DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (need == 0) return wide;
  std::wstring full(need, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), need, full.data(), nullptr);
  if (length == 0 || length >= need) return wide;
  full.resize(length);
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// False when the file opens as anything but a file on a disk. A file that cannot be opened
// just to look at it (no right to) counts as one: opening it for reading later tells.
bool IsDiskFile(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_NO_RECALL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  return disk;
}

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

bool FileExists(std::u16string_view path) noexcept {
  try {
    if (path.empty() || path.back() == u'\\' || InDeviceNamespace(path) || rtl::IsDeviceName(path)) return false;
    const std::optional<std::wstring> system = SystemPath(path);
    if (!system) return false;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(system->c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    // Any entry that is not a folder counts, whatever its time stamps.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    if (rtl::IsDeviceName(reinterpret_cast<const char16_t*>(found.cFileName))) return false;
    // A path with wildcards cannot be opened; the first match decides alone.
    return HasWildcard(path) || IsDiskFile(*system);
  } catch (...) {
    return false;
  }
}

ReadOnlyFile::~ReadOnlyFile() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
}

bool ReadOnlyFile::Open(std::u16string_view path) {
  const std::optional<std::wstring> system = SystemPath(path);
  if (!system || handle_ != -1) return false;
  const HANDLE file = CreateFileW(system->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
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
    if (const std::optional<std::wstring> system = SystemPath(path)) DeleteFileW(system->c_str());
  } catch (...) {
    // Nothing is reported.
  }
}

}  // namespace os
