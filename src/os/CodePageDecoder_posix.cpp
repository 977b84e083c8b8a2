// POSIX side: iconv, under the names glibc gives the Windows code pages. Shift_JIS is CP932
// there, which keeps 0x5C and 0x7E as ASCII as Windows does (glibc's SHIFT_JIS makes them
// the yen sign and the overline).
#include <iconv.h>

#include <bit>
#include <string>
#include <cerrno>

#include "os/CodePageDecoder.h"

namespace os {
namespace {

std::string IconvName(unsigned codePage) {
  if (codePage > 28590 && codePage <= 28606) return "ISO-8859-" + std::to_string(codePage - 28590);
  switch (codePage) {
    case 10000: return "MACINTOSH";
    case 10007: return "MS-MAC-CYRILLIC";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 20932: return "EUC-JP";
    case 54936: return "GB18030";
    default: return "CP" + std::to_string(codePage);
  }
}

class IconvDecoder final : public CodePageDecoder {
 public:
  explicit IconvDecoder(iconv_t cd) : cd_(cd) {}
  ~IconvDecoder() override { iconv_close(cd_); }
  IconvDecoder(const IconvDecoder&) = delete;
  IconvDecoder& operator=(const IconvDecoder&) = delete;

  bool Decode(std::string_view bytes, std::u16string& out) override {
    const size_t at = out.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh start for every call
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    size_t used = at;
    out.resize(at + bytes.size() + 4);
    // The bytes, then a call without input, which writes out what a converter still holds
    // (glibc's CP1255 and CP1258 hold a letter back to join it with a following accent).
    for (bool flushing = false;;) {
      char* put = reinterpret_cast<char*>(out.data() + used);
      size_t room = (out.size() - used) * sizeof(char16_t);
      const size_t result = flushing ? iconv(cd_, nullptr, nullptr, &put, &room) : iconv(cd_, &in, &inLeft, &put, &room);
      const int error = errno;
      used = static_cast<size_t>(reinterpret_cast<char16_t*>(put) - out.data());
      if (result == static_cast<size_t>(-1) && error == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      if (result == static_cast<size_t>(-1)) {  // EILSEQ: invalid; EINVAL: cut short
        out.resize(at);
        return false;
      }
      if (flushing) break;
      flushing = true;
    }
    out.resize(used);
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::unique_ptr<CodePageDecoder> OpenCodePageDecoder(unsigned codePage) {
  const char* utf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
  const iconv_t cd = iconv_open(utf16, IconvName(codePage).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return std::make_unique<IconvDecoder>(cd);
}

}  // namespace os
