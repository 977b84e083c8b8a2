#include "rtl/MemoText.h"

#include <cstring>

namespace rtl {

std::string ToMemoText(std::string_view bytes) {
  const char* const begin = bytes.data();
  const char* end = begin + bytes.size();
  if (const void* zero = std::memchr(begin, '\0', bytes.size())) end = static_cast<const char*>(zero);

  std::string text;
  text.reserve(static_cast<size_t>(end - begin) + static_cast<size_t>(end - begin) / 16 + 2);
  // Next CR and next LF at or after the cursor, each searched again only once passed, so
  // the whole scan stays linear even when one of the two never occurs.
  const auto find = [end](const char* from, char c) {
    const void* hit = std::memchr(from, c, static_cast<size_t>(end - from));
    return hit ? static_cast<const char*>(hit) : end;
  };
  const char* cursor = begin;
  const char* nextCr = find(cursor, '\r');
  const char* nextLf = find(cursor, '\n');
  while (cursor < end) {
    const char* lineEnd = nextCr < nextLf ? nextCr : nextLf;
    text.append(cursor, static_cast<size_t>(lineEnd - cursor));
    if (lineEnd == end) break;
    text.append("\r\n", 2);
    cursor = lineEnd + 1;
    if (*lineEnd == '\r' && cursor < end && *cursor == '\n') ++cursor;  // CR LF is one break
    if (nextCr < cursor) nextCr = find(cursor, '\r');
    if (nextLf < cursor) nextLf = find(cursor, '\n');
  }
  return text;
}

}  // namespace rtl
