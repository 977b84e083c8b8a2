// The system's ANSI code page: 8-bit text <-> UTF-16, and double-byte lead bytes.
#pragma once

#include <string>
#include <string_view>

namespace os {

class CodePage {
 public:
  virtual ~CodePage() = default;
  // True when the byte starts a double-byte character (never in a single-byte code page).
  virtual bool IsLeadByte(unsigned char byte) const = 0;
  virtual std::u16string ToUtf16(std::string_view ansi) const = 0;
  // Characters the code page lacks become its default character.
  virtual std::string FromUtf16(std::u16string_view wide) const = 0;
};

// Windows: the process's ANSI code page (CP_ACP). POSIX: windows-1252.
const CodePage& SystemCodePage();

}  // namespace os
