// Windows side: MultiByteToWideChar, which with MB_ERR_INVALID_CHARS fails on any byte the
// code page does not define instead of putting in its default character.
#include <windows.h>

#include "os/CodePageDecoder.h"

namespace os {
namespace {

class SystemDecoder final : public CodePageDecoder {
 public:
  explicit SystemDecoder(unsigned codePage) : codePage_(codePage) {}

  bool Decode(std::string_view bytes, std::u16string& out) override {
    if (bytes.empty()) return true;
    const int size = static_cast<int>(bytes.size());
    const int count = MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (count <= 0) return false;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(count));
    MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes.data(), size, reinterpret_cast<wchar_t*>(&out[at]),
                        count);
    return true;
  }

 private:
  unsigned codePage_;
};

}  // namespace

std::unique_ptr<CodePageDecoder> OpenCodePageDecoder(unsigned codePage) {
  if (IsValidCodePage(codePage) == 0) return nullptr;
  return std::make_unique<SystemDecoder>(codePage);
}

}  // namespace os
