// Turns a file's bytes into the text a memo shows: the bytes up to the first zero byte, with
// every CR LF pair, lone CR and lone LF written as CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rtl {

// Takes the bytes in pieces of any size, as a file is read, so that reading can stop at the
// first zero byte or once the text grows past what its reader can hold.
class MemoTextBuilder {
 public:
  enum class State {
    Open,     // more bytes may follow
    Ended,    // a zero byte came: nothing after it is shown
    TooLong,  // the text would grow past maxLength bytes
  };

  explicit MemoTextBuilder(size_t maxLength = std::string().max_size()) : maxLength_(maxLength) {}

  State Add(std::string_view bytes);
  State Current() const noexcept { return state_; }
  // The length of the text so far, and the room it has before it must move.
  size_t Size() const noexcept { return text_.size(); }
  size_t Room() const noexcept { return text_.capacity() - text_.size(); }
  // Room for a text of about this many bytes, within maxLength.
  void Reserve(size_t bytes);
  // The text so far; the builder is spent afterwards.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
  size_t maxLength_;
  State state_ = State::Open;
  bool afterCr_ = false;  // the last byte taken was a CR, so an LF first in the next piece is its pair
};

// The whole of bytes at once.
std::string ToMemoText(std::string_view bytes);

}  // namespace rtl
