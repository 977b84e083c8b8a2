#include "CaseFolder.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "ChildProcess.h"
#include "WindowsPath.h"

namespace e2e {

namespace {

// The \\?\ form of an absolute path, which the wide calls take at any length.
std::wstring LongForm(const std::wstring& path) { return L"\\\\?\\" + path; }

// Calls visit(relative path, is folder) for every entry below folder, children first.
template <class Visit>
void Walk(const std::wstring& folder, const std::wstring& relative, const Visit& visit) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(LongForm(folder + L"\\*").c_str(), &entry);
  // A folder that cannot be searched counts as empty: nothing is visited and no error is raised.
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = entry.cFileName;
    // Both entries lead back to this folder or its parent, so following them would never end. In a
    // do-while loop, continue still evaluates the condition and moves on to the next entry.
    if (name == L"." || name == L"..") continue;
    const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The relative path carries its own trailing backslash: for P holding run.dat, the inner call
    // visits P\run.dat before this one visits P.
    if (isFolder) Walk(folder + L"\\" + name, relative + name + L"\\", visit);
    visit(relative + name, isFolder);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

// Depends on the walk visiting children first, because RemoveDirectoryW takes only empty folders.
// Results are ignored, so an entry that is still in use stays behind without an error.
void RemoveTree(const std::wstring& folder) {
  Walk(folder, L"", [&folder](const std::wstring& relative, bool isFolder) {
    const std::wstring path = LongForm(folder + L"\\" + relative);
    // A read-only attribute would make the deletion fail, so it is cleared first.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (isFolder) RemoveDirectoryW(path.c_str());
    else DeleteFileW(path.c_str());
  });
  // The walk reports only what lies below the folder, so the folder itself goes last.
  RemoveDirectoryW(LongForm(folder).c_str());
}

// The reason in the message is the calling thread's last error at the moment of this call.
std::runtime_error Failure(const std::string& what, const std::string& path) {
  return std::runtime_error(what + " " + path + ": " + SystemErrorText(GetLastError()));
}

}  // namespace

CaseFolder::CaseFolder() {
  // Shared by all objects of the process. Two folders made within one clock tick get the same time
  // in their names, and this number keeps them apart; the process id does so between test programs
  // running side by side.
  static std::atomic<unsigned> counter{0};
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(sizeof temp, temp);
  std::string base = temp;
  if (!base.empty() && base.back() == '\\') base.pop_back();
  path_ = base + "\\quenlith-e2e-" + std::to_string(GetCurrentProcessId()) + "-" +
          std::to_string(GetTickCount64()) + "-" + std::to_string(counter++);
  // Fails if the folder already exists, so a case starts empty. After a throw here the destructor
  // does not run, and a folder that was there before is left alone.
  if (!CreateDirectoryA(path_.c_str(), nullptr)) throw Failure("cannot create folder", path_);
}

CaseFolder::~CaseFolder() { RemoveTree(WideOf(path_)); }

std::string CaseFolder::PathOf(std::string_view relative) const { return path_ + "\\" + std::string(relative); }

std::string CaseFolder::MakeFolder(std::string_view relative) const {
  std::string path = path_;
  size_t start = 0;
  while (start < relative.size()) {
    // For P\out the first round ends at 1 and makes P; the second finds no backslash, ends at the
    // length 5 and makes P\out.
    const size_t end = std::min(relative.find('\\', start), relative.size());
    path.append("\\").append(relative.substr(start, end - start));
    // An existing folder is fine, so several files can be written into the same one.
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      throw Failure("cannot create folder", path);
    }
    start = end + 1;
  }
  return path;
}

std::string CaseFolder::Write(std::string_view relative, std::string_view bytes) const {
  if (const size_t slash = relative.rfind('\\'); slash != std::string_view::npos) {
    MakeFolder(relative.substr(0, slash));
  }
  const std::string path = PathOf(relative);
  // An earlier file of that name is emptied and replaced.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw Failure("cannot create", path);
  size_t done = 0;
  while (done < bytes.size()) {
    // At most 16 MiB go out in one call, which keeps the count within a DWORD: 40 MiB take three
    // writes of 16, 16 and 8.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 24));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      CloseHandle(file);
      throw Failure("cannot write", path);
    }
    done += written;
  }
  CloseHandle(file);
  return path;
}

// With the case folder C:\t\x, {fwd} becomes C:/t/x and {fwdTail} becomes /t/x. Other names in
// braces stay as they are, for the caller to replace.
std::string CaseFolder::Expand(std::string_view text) const {
  std::string forward = path_;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  const std::pair<std::string, std::string> placeholders[] = {
      {"{dir}", path_}, {"{fwd}", forward}, {"{fwdTail}", forward.substr(forward.find(':') + 1)}};
  std::string result(text);
  for (const auto& [name, value] : placeholders) {
    // The search goes on behind the inserted value, so a replacement is not scanned again for the
    // same name.
    for (size_t at = result.find(name); at != std::string::npos; at = result.find(name, at + value.size())) {
      result.replace(at, name.size(), value);
    }
  }
  return result;
}

bool CaseFolder::Exists(std::string_view relative) const {
  return GetFileAttributesA(PathOf(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> CaseFolder::Read(std::string_view relative) const { return ReadFileBytes(PathOf(relative)); }

std::wstring CaseFolder::PathOf(std::wstring_view relative) const { return WideOf(path_) + L"\\" + std::wstring(relative); }

// Returns the plain path without the prefix, though the file is created through the prefixed one.
std::wstring CaseFolder::Write(std::wstring_view relative, std::string_view bytes) const {
  const std::wstring path = PathOf(relative);
  for (size_t slash = relative.find(L'\\'); slash != std::wstring_view::npos; slash = relative.find(L'\\', slash + 1)) {
    // For P\out\run.xml this makes P, then P\out. The result is not checked because the folder may
    // exist already; if one is really lacking, creating the file fails below.
    CreateDirectoryW(LongForm(PathOf(relative.substr(0, slash))).c_str(), nullptr);
  }
  HANDLE file = CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool done = file != INVALID_HANDLE_VALUE &&
                    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!done) throw std::runtime_error("cannot write a file of " + std::to_string(bytes.size()) + " bytes in " + path_);
  return path;
}

// Folders are left out, so an empty one goes unnoticed. The sorted order lets a test compare the
// result with its own sorted list.
std::vector<std::wstring> CaseFolder::Files() const {
  std::vector<std::wstring> files;
  Walk(WideOf(path_), L"", [&files](const std::wstring& relative, bool isFolder) {
    if (!isFolder) files.push_back(relative);
  });
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  // Sharing all three kinds of access lets the file be read while another process has it open for
  // writing or deletes it.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 24));
    if (!ReadFile(file, bytes.data() + done, chunk, &got, nullptr) || got == 0) break;
    done += got;
  }
  CloseHandle(file);
  // Cuts off the unread rest if the file became shorter after its size was taken.
  bytes.resize(done);
  return bytes;
}

bool SetLastWriteTime(const std::string& path, const SYSTEMTIME& localTime) {
  SYSTEMTIME universal{};
  FILETIME stamp{};
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &localTime, &universal) || !SystemTimeToFileTime(&universal, &stamp)) {
    return false;
  }
  // The backup flag lets the call open a folder as well as a file.
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // A FAT volume, for example, keeps write times in steps of two seconds, so an odd second comes
  // back changed and the result is false.
  FILETIME stored{};
  // The file system must hold the time as given, or the case would test nothing.
  const bool done = SetFileTime(file, nullptr, nullptr, &stamp) && GetFileTime(file, nullptr, nullptr, &stored) &&
                    CompareFileTime(&stamp, &stored) == 0;
  CloseHandle(file);
  return done;
}

}  // namespace e2e
