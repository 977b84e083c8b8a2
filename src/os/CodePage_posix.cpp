// POSIX side: the ANSI code page is windows-1252, as on a Western European Windows.
#include "os/CodePage.h"

#include <array>

namespace os {
namespace {

// windows-1252's characters 0x80 to 0x9F; the five unassigned bytes map to C1 controls,
// as Windows' own conversion does.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

class Windows1252 final : public CodePage {
 public:
  bool IsLeadByte(unsigned char) const override { return false; }

  std::u16string ToUtf16(std::string_view ansi) const override {
    std::u16string wide(ansi.size(), u'\0');
    for (size_t i = 0; i < ansi.size(); ++i) {
      const auto b = static_cast<unsigned char>(ansi[i]);
      wide[i] = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : static_cast<char16_t>(b);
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
    for (size_t i = 0; i < kHigh.size(); ++i)
      if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    return '?';
  }
};

}  // namespace

const CodePage& SystemCodePage() {
  static const Windows1252 codePage;
  return codePage;
}

}  // namespace os
