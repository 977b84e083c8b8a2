#include "rtl/CommandLine.h"

namespace rtl {
namespace {

bool IsSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text, const rtl::CodePage& codePage) {
  std::vector<std::string> items;
  size_t pos = 0;
  const size_t end = text.size();
  for (;;) {
    // Skip separators and pairs of double quotes, in any mixture.
    for (;;) {
      if (pos < end && IsSeparator(text[pos])) {
        ++pos;
      } else if (pos + 1 < end && text[pos] == '"' && text[pos + 1] == '"') {
        pos += 2;
      } else {
        break;
      }
    }
    std::string item;
    bool quoted = false;
    while (pos < end && (quoted || !IsSeparator(text[pos]))) {
      const char c = text[pos];
      if (c == '"') {
        quoted = !quoted;
        ++pos;
      } else if (codePage.IsLeadByte(static_cast<unsigned char>(c)) && pos + 1 < end) {
        item.append(text.substr(pos, 2));
        pos += 2;
      } else {
        item.push_back(c);
        ++pos;
      }
    }
    if (item.empty()) break;  // only at the end of the text
    items.push_back(std::move(item));
  }
  if (!items.empty()) items.erase(items.begin());  // the program's own name
  return items;
}

}  // namespace rtl
