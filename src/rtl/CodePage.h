// An 8-bit code page as the run-time pieces use it: 8-bit text <-> UTF-16, and double-byte
// lead bytes. The operating-system layer supplies the system's ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

class CodePage {
 public:
  virtual ~CodePage() = default;
  // True when the byte starts a double-byte character (never in a single-byte code page).
  virtual bool IsLeadByte(unsigned char byte) const = 0;
  virtual std::u16string ToUtf16(std::string_view ansi) const = 0;
  // Characters the code page lacks become its default character.
  virtual std::string FromUtf16(std::u16string_view wide) const = 0;
};

}  // namespace rtl
