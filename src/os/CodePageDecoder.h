// Decoding of 8-bit text in one of the system's code pages (Windows numbering) into UTF-16,
// by the system's own conversion.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace os {

class CodePageDecoder {
 public:
  virtual ~CodePageDecoder() = default;
  // Appends the UTF-16 form of bytes to out. False, with out unchanged, when a byte is not
  // valid in the code page or the last character is cut short: nothing is ever replaced.
  virtual bool Decode(std::string_view bytes, std::u16string& out) = 0;
};

// Windows: MultiByteToWideChar. POSIX: iconv, the ISO 8859 parts numbered 28590 + n also
// where Windows has no such code page. Null when the system cannot convert the code page.
std::unique_ptr<CodePageDecoder> OpenCodePageDecoder(unsigned codePage);

}  // namespace os
