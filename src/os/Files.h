// File services on UTF-16 paths, which reach the file system exactly as given; relative
// paths use the current folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace os {

// The path as the system's file calls receive it from every service below; nullopt for a path
// that no file can have (a zero unit would cut it short and name another file). On Windows a
// \??\ path becomes the \\?\ path of the same name and a \\?\ path is taken as it stands, at
// any length. A plain or \\.\ path of 248 units or more, or one that is as long once resolved
// against the current folder, is resolved as the system resolves it ("." and "..", forward
// slashes) and takes the \\?\ form (\\?\UNC\ for a share); shorter ones stay as written, and
// so does a path into the device namespace elsewhere than a file system. Elsewhere the path
// itself.
std::optional<std::u16string> SystemPath(std::u16string_view path);

// True when a directory search for the path finds an entry that is an ordinary file: not a
// folder, not a device (CON, NUL, COM1... in any folder, a device named by its path, a path
// into the device namespace), not a pipe, and the one that opening the path would open. "*"
// and "?" after the path's prefix are wildcards and the first match decides. Empty paths and
// paths ending in a backslash give false. Never throws.
bool FileExists(std::u16string_view path) noexcept;

// A file opened for reading, other readers allowed and writers denied; closed with the object.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // False when the file cannot be opened.
  [[nodiscard]] bool Open(std::u16string_view path);
  // The size when the file was opened.
  uint64_t Size() const noexcept { return size_; }
  // Up to size bytes into buffer: the count read, 0 at the end, nullopt on a read error.
  std::optional<size_t> Read(char* buffer, size_t size);

 private:
  intptr_t handle_ = -1;  // the system's handle or descriptor
  uint64_t size_ = 0;
};

// The whole file, read through ReadOnlyFile; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(std::u16string_view path);

// Deletes the file; whether it worked is neither reported nor looked at.
void DeleteFileQuietly(std::u16string_view path) noexcept;

}  // namespace os
