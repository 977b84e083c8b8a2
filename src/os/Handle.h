// Owns a Win32 kernel handle and closes it on every way out.
#pragma once

#include <windows.h>

namespace os {

// Move-only, so a handle has one owner at a time; a moved-from object is empty and closes nothing.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) noexcept : handle_(handle) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : handle_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  // Both values mean empty, since some Win32 calls report failure with null and others with
  // INVALID_HANDLE_VALUE.
  explicit operator bool() const noexcept { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const noexcept { return handle_; }
  HANDLE release() noexcept {
    const HANDLE h = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return h;
  }
  // Must not be given the handle already held: it would be closed and then kept.
  void reset(HANDLE handle = INVALID_HANDLE_VALUE) noexcept {
    if (*this) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};

}  // namespace os
