// A fresh folder for one case, removed with everything in it (read-only files too) at the end.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

class CaseFolder {
 public:
  CaseFolder();  // under the system's temporary folder; throws std::runtime_error on failure
  ~CaseFolder();
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;

  // The folder's Windows path, without a trailing backslash.
  const std::string& Path() const { return path_; }
  // The path of a name inside it: Path() + "\" + relative.
  std::string PathOf(std::string_view relative) const;

  // Writes the bytes exactly, creating missing sub folders. Returns the path.
  std::string Write(std::string_view relative, std::string_view bytes) const;
  std::string MakeFolder(std::string_view relative) const;

  // The text with "{dir}" replaced by Path(), "{fwd}" by Path() written with forward slashes
  // and "{fwdTail}" by that without its drive ("C:").
  std::string Expand(std::string_view text) const;

  bool Exists(std::string_view relative) const;
  std::optional<std::string> Read(std::string_view relative) const;

  // The same for names in UTF-16, which reach the file system exactly, at any length.
  std::wstring PathOf(std::wstring_view relative) const;
  std::wstring Write(std::wstring_view relative, std::string_view bytes) const;
  // Every file below the folder, as paths relative to it, sorted.
  std::vector<std::wstring> Files() const;

 private:
  std::string path_;
};

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Sets a file's last-write time, given in local time, through SetFileTime; true when the file
// then holds exactly that time.
bool SetLastWriteTime(const std::string& path, const SYSTEMTIME& localTime);

}  // namespace e2e
