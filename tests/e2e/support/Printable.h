// Texts in failure messages with their control characters spelled out.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace e2e {

// "\r", "\n" and "\t" as written in C++, other bytes below 32 and from 127 up as "\xNN"; long
// texts cut after limit bytes.
inline std::string Printable(std::string_view text, size_t limit = 300) {
  std::string result;
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      result += "\\r";
    } else if (c == '\n') {
      result += "\\n";
    } else if (c == '\t') {
      result += "\\t";
    } else if (c < 32 || c >= 127) {
      char escaped[8];
      snprintf(escaped, sizeof escaped, "\\x%02X", c);
      result += escaped;
    } else {
      result += static_cast<char>(c);
    }
  }
  if (text.size() > limit) result += "... (" + std::to_string(text.size()) + " bytes)";
  return result;
}

}  // namespace e2e
