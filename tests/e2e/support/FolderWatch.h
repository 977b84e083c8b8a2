// Removals of files from one folder, in the order the system reports them
// (ReadDirectoryChangesW): watched from construction on, so that a watch made before a program
// starts sees everything the program removes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Wait.h"

namespace e2e {

class FolderWatch {
 public:
  // Throws std::runtime_error naming the system error when the folder cannot be watched.
  explicit FolderWatch(const std::string& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // The names (relative to the folder) of the files removed since the watch began, in the
  // order reported; waits until each of the expected names is among them or the timeout has
  // passed. Throws std::runtime_error when the system lost track of the changes.
  std::vector<std::wstring> RemovalsUntil(const std::vector<std::wstring>& expected, Milliseconds timeout);

 private:
  void Request();
  void TakeRecords(DWORD size);

  HANDLE folder_ = INVALID_HANDLE_VALUE;
  HANDLE ready_ = nullptr;
  OVERLAPPED overlapped_{};
  bool pending_ = false;
  std::vector<DWORD> buffer_;  // DWORD-aligned, as the records must be
  std::vector<std::wstring> removed_;
};

}  // namespace e2e
