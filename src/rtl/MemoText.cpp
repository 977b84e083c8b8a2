#include "rtl/MemoText.h"

#include <algorithm>
#include <cstring>

namespace rtl {

MemoTextBuilder::State MemoTextBuilder::Add(std::string_view bytes) {
  if (state_ != State::Open || bytes.empty()) return state_;
  const char* cursor = bytes.data();
  const char* end = cursor + bytes.size();
  if (const void* zero = std::memchr(cursor, '\0', bytes.size())) {
    end = static_cast<const char*>(zero);
    state_ = State::Ended;
  }
  if (afterCr_ && cursor < end && *cursor == '\n') ++cursor;  // the LF of a CR LF split between pieces
  afterCr_ = false;
  // At most two bytes of text for each byte taken (a lone CR or LF becomes CR LF).
  const size_t taken = static_cast<size_t>(end - cursor);
  if (text_.size() > maxLength_ || taken > (maxLength_ - text_.size()) / 2) {
    // Checked exactly only when the rough bound says it may not fit: a CR LF pair stays two
    // bytes, a lone CR or LF grows by one (a CR last in the piece too, whose LF is skipped).
    size_t grows = 0;
    for (const char* p = cursor; p < end; ++p) {
      if (*p == '\r') grows += (p + 1 == end || p[1] != '\n') ? 1 : 0;
      else if (*p == '\n') grows += (p == cursor || p[-1] != '\r') ? 1 : 0;
    }
    if (text_.size() + taken + grows > maxLength_) {
      state_ = State::TooLong;
      return state_;
    }
  }

  // Next CR and next LF at or after the cursor, each searched again only once passed, so
  // the whole scan stays linear even when one of the two never occurs.
  const auto find = [end](const char* from, char c) {
    const void* hit = std::memchr(from, c, static_cast<size_t>(end - from));
    return hit ? static_cast<const char*>(hit) : end;
  };
  const char* nextCr = find(cursor, '\r');
  const char* nextLf = find(cursor, '\n');
  while (cursor < end) {
    const char* lineEnd = std::min(nextCr, nextLf);
    text_.append(cursor, static_cast<size_t>(lineEnd - cursor));
    if (lineEnd == end) break;
    text_.append("\r\n", 2);
    cursor = lineEnd + 1;
    if (*lineEnd == '\r') {
      if (cursor == end) afterCr_ = true;
      else if (*cursor == '\n') ++cursor;  // CR LF is one break
    }
    if (nextCr < cursor) nextCr = find(cursor, '\r');
    if (nextLf < cursor) nextLf = find(cursor, '\n');
  }
  return state_;
}

void MemoTextBuilder::Reserve(size_t bytes) { text_.reserve(std::min(bytes, maxLength_)); }

std::string ToMemoText(std::string_view bytes) {
  MemoTextBuilder builder;
  builder.Reserve(bytes.size() + bytes.size() / 16 + 2);
  builder.Add(bytes);
  return builder.Take();
}

}  // namespace rtl
