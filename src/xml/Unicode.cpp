/*
 * Tests characters for names and public identifiers and converts code points to UTF-8 or UTF-16.
 * Name tests look ASCII up in kAscii and compare the rest with ranges.
 */
#include "xml/Unicode.h"

namespace xml::detail {

bool IsNameStartChar(char32_t c) {
  if (c < 0x80) return (kAscii.v[c] & kClassNameStart) != 0;
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
         (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  if (c < 0x80) return (kAscii.v[c] & kClassName) != 0;
  return IsNameStartChar(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool IsPubidChar(char32_t c) {
  if (c == 0x20 || c == 0xD || c == 0xA) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c < 0x80 && std::u32string_view(U"-'()+,./:=?;!*#@$_%").find(c) != std::u32string_view::npos;
}

void Utf<char>::Append(std::string& out, char32_t c) {
  char units[4];
  out.append(units, size_t(Put(units, c) - units));
}

void AppendUtf16(std::u16string& out, std::string_view utf8) {
  // Enough room in one step: a sequence never gives more UTF-16 units than it has bytes, four
  // bytes giving two.
  out.reserve(out.size() + utf8.size());
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    const auto b = static_cast<unsigned char>(*p);
    if (b < 0x80) {
      out.push_back(char16_t(b));
      ++p;
      continue;
    }
    const int n = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The mask strips the length bits of the lead byte. For E2 82 AC, n is 3 and the mask 0x0F,
    // leaving 2; the two following bytes then make it 0x82 and 0x20AC.
    char32_t c = b & (0x7F >> n);
    for (int i = 1; i < n && p + i < end; ++i) c = c << 6 | (static_cast<unsigned char>(p[i]) & 0x3F);
    p += n;
    Utf<char16_t>::Append(out, c);
  }
}

}  // namespace xml::detail
