// Windows side: the process's ANSI code page through the system's own conversions.
#include <windows.h>

#include "os/CodePage.h"

namespace os {
namespace {

class AnsiCodePage final : public rtl::CodePage {
 public:
  bool IsLeadByte(unsigned char byte) const override { return IsDBCSLeadByte(byte) != 0; }

  std::u16string ToUtf16(std::string_view ansi) const override {
    if (ansi.empty()) return {};
    const int size = static_cast<int>(ansi.size());
    const int count = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
    std::u16string wide(static_cast<size_t>(count), u'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, reinterpret_cast<wchar_t*>(wide.data()), count);
    return wide;
  }

  // Never best fit: a character that the code page lacks becomes its default character
  // instead of a look-alike, which could name another file or split a text elsewhere.
  std::string FromUtf16(std::u16string_view wide) const override {
    if (wide.empty()) return {};
    const auto* source = reinterpret_cast<const wchar_t*>(wide.data());
    const int size = static_cast<int>(wide.size());
    // The flag holds only where the call is also asked whether a default character was used.
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* askUsed = &usedDefault;
    int count = WideCharToMultiByte(CP_ACP, flags, source, size, nullptr, 0, nullptr, askUsed);
    if (count == 0 && (GetLastError() == ERROR_INVALID_FLAGS || GetLastError() == ERROR_INVALID_PARAMETER)) {
      flags = 0;  // UTF-8 and a few stateful code pages take neither, and have no best fit
      askUsed = nullptr;
      count = WideCharToMultiByte(CP_ACP, flags, source, size, nullptr, 0, nullptr, askUsed);
    }
    std::string ansi(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_ACP, flags, source, size, ansi.data(), count, nullptr, askUsed);
    return ansi;
  }
};

}  // namespace

const rtl::CodePage& SystemCodePage() {
  static const AnsiCodePage codePage;
  return codePage;
}

}  // namespace os
