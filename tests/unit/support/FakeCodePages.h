// Code pages for native tests. A double-byte one, shaped like Shift JIS: lead bytes 0x81-0x9F and
// 0xE0-0xFC, trail bytes that may be "\" (0x5C), ":" or a quote. Its conversions are exact
// and reversible, so that 8-bit and UTF-16 handling of the same text can be compared: ASCII
// stays, a lead byte and the byte after it become one CJK ideograph of their own, and every
// other byte (a lone lead byte at the end among them) a private-use character of its own.
#pragma once

#include "rtl/CodePage.h"

namespace testing_support {

class FakeDoubleByteCodePage final : public rtl::CodePage {
 public:
  bool IsLeadByte(unsigned char b) const override { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

  std::u16string ToUtf16(std::string_view ansi) const override {
    std::u16string wide;
    for (size_t i = 0; i < ansi.size(); ++i) {
      const auto b = static_cast<unsigned char>(ansi[i]);
      if (b < 0x80) {
        wide.push_back(b);
      } else if (IsLeadByte(b) && i + 1 < ansi.size()) {
        wide.push_back(static_cast<char16_t>(kPairs + LeadIndex(b) * 256 + static_cast<unsigned char>(ansi[++i])));
      } else {
        wide.push_back(static_cast<char16_t>(kSingles + b));
      }
    }
    return wide;
  }

  std::string FromUtf16(std::u16string_view wide) const override {
    std::string ansi;
    for (char16_t c : wide) {
      if (c < 0x80) {
        ansi.push_back(static_cast<char>(c));
      } else if (c >= kPairs && c < kPairs + 60 * 256) {
        const int index = (c - kPairs) / 256;
        ansi.push_back(static_cast<char>(index < 31 ? 0x81 + index : 0xE0 + index - 31));
        ansi.push_back(static_cast<char>((c - kPairs) % 256));
      } else if (c >= kSingles + 0x80 && c < kSingles + 0x100) {
        ansi.push_back(static_cast<char>(c - kSingles));
      } else {
        ansi.push_back('?');
      }
    }
    return ansi;
  }

 private:
  static constexpr char16_t kPairs = 0x4E00;    // 60 lead bytes x 256 second bytes
  static constexpr char16_t kSingles = 0xE000;  // private use
  static int LeadIndex(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : 31 + lead - 0xE0; }
};

// A single-byte code page whatever the system's is: every byte is the Latin-1 character of its
// code, and no byte leads a pair.
class FakeSingleByteCodePage final : public rtl::CodePage {
 public:
  bool IsLeadByte(unsigned char) const override { return false; }
  std::u16string ToUtf16(std::string_view ansi) const override {
    std::u16string wide;
    for (char c : ansi) wide.push_back(static_cast<unsigned char>(c));
    return wide;
  }
  std::string FromUtf16(std::u16string_view wide) const override {
    std::string ansi;
    for (char16_t c : wide) ansi.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    return ansi;
  }
};

}  // namespace testing_support
