#include "rtl/CommandLine.h"

namespace rtl {
namespace {

template <class Char>
bool IsSeparator(Char c) {
  const auto code = static_cast<std::make_unsigned_t<Char>>(c);
  return code >= 1 && code <= 32;
}

// isLead(c) tells whether c and the unit after it form one character.
template <class Char, class IsLead>
std::vector<std::basic_string<Char>> Split(std::basic_string_view<Char> text, IsLead isLead) {
  std::vector<std::basic_string<Char>> items;
  size_t pos = 0;
  const size_t end = text.size();
  for (;;) {
    // Skip separators and pairs of double quotes, in any mixture.
    for (;;) {
      if (pos < end && IsSeparator(text[pos])) {
        ++pos;
      } else if (pos + 1 < end && text[pos] == Char('"') && text[pos + 1] == Char('"')) {
        pos += 2;
      } else {
        break;
      }
    }
    std::basic_string<Char> item;
    bool quoted = false;
    while (pos < end && (quoted || !IsSeparator(text[pos]))) {
      const Char c = text[pos];
      if (c == Char('"')) {
        quoted = !quoted;
        ++pos;
      } else if (isLead(c) && pos + 1 < end) {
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

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text, const CodePage& codePage) {
  return Split(text, [&codePage](char c) { return codePage.IsLeadByte(static_cast<unsigned char>(c)); });
}

std::vector<std::u16string> SplitCommandLine(std::u16string_view text) {
  // No separator or quote is ever part of a surrogate pair, so units can be taken one by one.
  return Split(text, [](char16_t) { return false; });
}

}  // namespace rtl
