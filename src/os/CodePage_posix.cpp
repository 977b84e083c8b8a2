// POSIX side: the ANSI code page is windows-1252, as on a Western European Windows.
#include "os/CodePage.h"
#include "rtl/Windows1252.h"

namespace os {
namespace {

using rtl::windows1252::kHigh;

// Converts one unit to one byte and back, so both directions keep the length and can size their
// result up front.
class Windows1252 final : public rtl::CodePage {
 public:
  bool IsLeadByte(unsigned char) const override { return false; }

  std::u16string ToUtf16(std::string_view ansi) const override {
    std::u16string wide(ansi.size(), u'\0');
    for (size_t i = 0; i < ansi.size(); ++i) {
      const auto b = static_cast<unsigned char>(ansi[i]);
      // Only 0x80 to 0x9F needs the table; any other byte equals its code point, so 0xE9 becomes
      // U+00E9.
      wide[i] = (b >= 0x80 && b < 0xA0) ? rtl::windows1252::High(b) : static_cast<char16_t>(b);
    }
    return wide;
  }

  std::string FromUtf16(std::u16string_view wide) const override {
    std::string ansi(wide.size(), '\0');
    for (size_t i = 0; i < wide.size(); ++i) ansi[i] = Narrow(wide[i]);
    return ansi;
  }

 private:
  static char Narrow(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    // The table index is the byte's distance from 0x80: a match at index 5 gives 0x85.
    for (size_t i = 0; i < kHigh.size(); ++i)
      if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    // Units are narrowed singly, so a surrogate pair becomes two question marks.
    return '?';
  }
};

}  // namespace

const rtl::CodePage& SystemCodePage() {
  static const Windows1252 codePage;
  return codePage;
}

}  // namespace os
