/*
 * Collects the names of files removed from a folder through overlapped ReadDirectoryChangesW
 * requests. The constructor opens the folder and issues the first request. RemovalsUntil waits on
 * ready_, lets TakeRecords add the finished request's removals to removed_ and issues the next
 * request, until the expected names are there or the time is up. While pending_ is true the system
 * may write into buffer_ and overlapped_, so both must stay in place.
 */
#include "FolderWatch.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "ChildProcess.h"

namespace e2e {

namespace {

// In bytes; buffer_ holds it as 16384 DWORDs.
constexpr size_t kBufferBytes = 64 * 1024;

std::runtime_error Failure(const std::string& what) {
  return std::runtime_error(what + ": " + SystemErrorText(GetLastError()));
}

bool Contains(const std::vector<std::wstring>& names, const std::wstring& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

FolderWatch::FolderWatch(const std::string& folder) : buffer_(kBufferBytes / sizeof(DWORD)) {
  // A folder can be opened only with FILE_FLAG_BACKUP_SEMANTICS, and FILE_FLAG_OVERLAPPED lets a
  // request return before there is a change.
  folder_ = CreateFileA(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (folder_ == INVALID_HANDLE_VALUE) throw Failure("cannot open folder " + folder);
  ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (ready_ == nullptr) {
    CloseHandle(folder_);
    throw Failure("cannot create an event");
  }
  overlapped_.hEvent = ready_;
  // The destructor does not run when the constructor throws, so the handles are closed here.
  try {
    Request();
  } catch (...) {
    CloseHandle(ready_);
    CloseHandle(folder_);
    throw;
  }
}

FolderWatch::~FolderWatch() {
  if (pending_) {  // the system writes into buffer_ until the request has ended
    DWORD size = 0;
    // Cancelling only asks for the end of the request; the call after it, with TRUE, waits until
    // it has ended.
    CancelIoEx(folder_, &overlapped_);
    GetOverlappedResult(folder_, &overlapped_, &size, TRUE);
  }
  CloseHandle(ready_);
  CloseHandle(folder_);
}

// One request stays pending at all times; changes between two requests are kept by the system
// for the handle and come with the next one.
void FolderWatch::Request() {
  ResetEvent(ready_);
  if (!ReadDirectoryChangesW(folder_, buffer_.data(), DWORD(kBufferBytes), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME,
                             nullptr, &overlapped_, nullptr)) {
    throw Failure("cannot watch the folder");
  }
  pending_ = true;
}

// NextEntryOffset counts bytes from the current record, with 0 marking the last. FileNameLength is
// in bytes too and the name has no terminator: 10 bytes are 5 characters. Creations and renames
// are also reported and are passed over here.
void FolderWatch::TakeRecords(DWORD size) {
  // A completed request without records means the changes overflowed what the system keeps.
  if (size == 0) throw std::runtime_error("the folder's changes were lost (too many at once)");
  const auto* bytes = reinterpret_cast<const BYTE*>(buffer_.data());
  for (DWORD offset = 0;;) {
    const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(bytes + offset);
    if (record->Action == FILE_ACTION_REMOVED)
      removed_.emplace_back(record->FileName, record->FileNameLength / sizeof(WCHAR));
    if (record->NextEntryOffset == 0) break;
    offset += record->NextEntryOffset;
  }
}

// On a timeout the names seen so far are returned without an error, so the caller has to compare
// them. Names add up over several calls, and the comparison is case-sensitive.
std::vector<std::wstring> FolderWatch::RemovalsUntil(const std::vector<std::wstring>& expected, Milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const auto allSeen = [&] {
    return std::all_of(expected.begin(), expected.end(), [&](const std::wstring& name) { return Contains(removed_, name); });
  };
  while (!allSeen()) {
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
    // The test for a count of zero or less comes first, because a negative one would turn into a
    // huge DWORD timeout.
    if (left.count() <= 0 || WaitForSingleObject(ready_, DWORD(left.count())) != WAIT_OBJECT_0) break;
    DWORD size = 0;
    const bool done = GetOverlappedResult(folder_, &overlapped_, &size, FALSE);
    // Cleared before anything below can throw, as the destructor must cancel only a request that
    // is still running.
    pending_ = false;
    if (!done) throw Failure("watching the folder failed");
    TakeRecords(size);
    Request();
  }
  return removed_;
}

}  // namespace e2e
