// A file read as the text a memo shows (the bytes up to the first zero byte, every line break
// written as CR LF), reading no further than that text needs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace os {

struct MemoFileText {
  enum class Status {
    Shown,       // text holds what is shown
    CannotOpen,  // the file cannot be opened or read
    TooLong,     // the text would be longer than maxLength; reading stopped there
  };
  Status status = Status::CannotOpen;
  std::string text;
};

// Reads the file piece by piece and stops at its first zero byte, or as soon as the text
// grows past maxLength bytes. Running out of memory throws std::bad_alloc.
MemoFileText ReadMemoFile(std::u16string_view path, size_t maxLength);

}  // namespace os
