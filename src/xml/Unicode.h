// Character rules of XML 1.0 (fifth edition) and the two code-unit forms the parser reads:
// UTF-8 bytes (char) and UTF-16 units (char16_t). Every buffer the parser reads ends with a
// zero unit, so decoding a sequence never reads past it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xml::detail {

constexpr char32_t kBadChar = 0xFFFFFFFF;

constexpr bool IsXmlChar(char32_t c) {
  return c < 0xD800 ? (c >= 0x20 || c == 0x9 || c == 0xA || c == 0xD)
                    : (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}
constexpr bool IsSpace(char32_t c) { return c == 0x20 || c == 0x9 || c == 0xA || c == 0xD; }
bool IsNameStartChar(char32_t c);
bool IsNameChar(char32_t c);
// PubidChar of production [13].
bool IsPubidChar(char32_t c);

// Classes of the ASCII characters, as bit flags; units from 0x80 up have none.
enum : uint8_t {
  kClassNameStart = 1,  // may start a name
  kClassName = 2,       // may continue a name
  kClassSpace = 4,      // space, tab, line feed, carriage return
  kClassText = 8,       // stands for itself in text: not < & ] CR, not a control character
  kClassAttr = 16,      // stands for itself in an attribute value: not < & " ', no white space
  kClassNamePlain = 32, // may continue a name, and is no colon
};

struct AsciiTable {
  uint8_t v[256];
};
constexpr AsciiTable MakeAsciiTable() {
  AsciiTable t{};
  for (unsigned c = 0; c < 128; ++c) {
    uint8_t k = 0;
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter || c == '_' || c == ':') k |= kClassNameStart | kClassName;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') k |= kClassName;
    if ((k & kClassName) && c != ':') k |= kClassNamePlain;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') k |= kClassSpace;
    if ((c >= 0x20 || c == '\t' || c == '\n') && c != '<' && c != '&' && c != ']') k |= kClassText;
    if (c > 0x20 && c != '<' && c != '&' && c != '"' && c != '\'') k |= kClassAttr;
    t.v[c] = k;
  }
  return t;
}
inline constexpr AsciiTable kAscii = MakeAsciiTable();
// The class of a code unit (UTF-8 byte or UTF-16 unit).
inline uint8_t ClassOf(unsigned unit) { return unit < 256 ? kAscii.v[unit] : 0; }
inline uint8_t ClassOfByte(unsigned char unit) { return kAscii.v[unit]; }

// Code-unit traits. Decode() reads one character whose first unit is not ASCII and advances
// p past it; it gives kBadChar (p unchanged) for an ill-formed sequence.
template <class Unit>
struct Utf;

template <>
struct Utf<char> {
  static constexpr bool kUtf16 = false;
  static unsigned Unit(const char* p) { return static_cast<unsigned char>(*p); }
  static char32_t Decode(const char*& p) {
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    const unsigned c0 = s[0];
    if (c0 < 0xC2) return kBadChar;
    if (c0 < 0xE0) {
      if ((s[1] & 0xC0) != 0x80) return kBadChar;
      p += 2;
      return char32_t((c0 & 0x1F) << 6 | (s[1] & 0x3F));
    }
    if (c0 < 0xF0) {
      const unsigned lo = c0 == 0xE0 ? 0xA0 : 0x80, hi = c0 == 0xED ? 0x9F : 0xBF;
      if (s[1] < lo || s[1] > hi || (s[2] & 0xC0) != 0x80) return kBadChar;
      p += 3;
      return char32_t((c0 & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
    }
    if (c0 < 0xF5) {
      const unsigned lo = c0 == 0xF0 ? 0x90 : 0x80, hi = c0 == 0xF4 ? 0x8F : 0xBF;
      if (s[1] < lo || s[1] > hi || (s[2] & 0xC0) != 0x80 || (s[3] & 0xC0) != 0x80) return kBadChar;
      p += 4;
      return char32_t((c0 & 0x07) << 18 | (s[1] & 0x3F) << 12 | (s[2] & 0x3F) << 6 | (s[3] & 0x3F));
    }
    return kBadChar;
  }
  // Writes c at out in one to four bytes; gives the position after it.
  static char* Put(char* out, char32_t c) {
    if (c < 0x80) {
      *out = char(c);
      return out + 1;
    }
    if (c < 0x800) {
      out[0] = char(0xC0 | (c >> 6));
      out[1] = char(0x80 | (c & 0x3F));
      return out + 2;
    }
    if (c < 0x10000) {
      out[0] = char(0xE0 | (c >> 12));
      out[1] = char(0x80 | ((c >> 6) & 0x3F));
      out[2] = char(0x80 | (c & 0x3F));
      return out + 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return out + 4;
  }
  static void Append(std::string& out, char32_t c);
};

template <>
struct Utf<char16_t> {
  static constexpr bool kUtf16 = true;
  static unsigned Unit(const char16_t* p) { return *p; }
  static char32_t Decode(const char16_t*& p) {
    const unsigned c0 = p[0];
    if (c0 < 0xD800 || c0 > 0xDFFF) {
      ++p;
      return c0;
    }
    if (c0 > 0xDBFF || p[1] < 0xDC00 || p[1] > 0xDFFF) return kBadChar;
    const char32_t c = 0x10000 + ((c0 - 0xD800) << 10 | (unsigned(p[1]) - 0xDC00));
    p += 2;
    return c;
  }
  // Writes c at out as one unit or a surrogate pair; gives the position after it.
  static char16_t* Put(char16_t* out, char32_t c) {
    if (c < 0x10000) {
      *out = char16_t(c);
      return out + 1;
    }
    out[0] = char16_t(0xD800 + ((c - 0x10000) >> 10));
    out[1] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    return out + 2;
  }
  static void Append(std::u16string& out, char32_t c) {
    char16_t units[2];
    out.append(units, size_t(Put(units, c) - units));
  }
};

// UTF-8 (already checked) to UTF-16, appended.
void AppendUtf16(std::u16string& out, std::string_view utf8);
inline void AppendUtf16(std::u16string& out, std::u16string_view utf16) { out.append(utf16); }

}  // namespace xml::detail
