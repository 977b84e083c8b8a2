// A double-byte code page for native tests, shaped like Shift JIS: lead bytes 0x81-0x9F and
// 0xE0-0xFC, trail bytes that may be "\" (0x5C) or ":"... Only the lead-byte test is real;
// conversions keep ASCII and turn anything else into "?".
#pragma once

#include "rtl/CodePage.h"

namespace testing_support {

class FakeDoubleByteCodePage final : public rtl::CodePage {
 public:
  bool IsLeadByte(unsigned char b) const override { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
  std::u16string ToUtf16(std::string_view ansi) const override {
    std::u16string wide;
    for (char c : ansi) wide.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?');
    return wide;
  }
  std::string FromUtf16(std::u16string_view wide) const override {
    std::string ansi;
    for (char16_t c : wide) ansi.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return ansi;
  }
};

}  // namespace testing_support
