/*
 * Both halves of the platform switch offer the same two conversions. On Windows a code page is
 * written by way of UTF-16, so one function calls the other; elsewhere both are thin callers of
 * one iconv helper. Text that is not UTF-8 makes Utf16Of throw on either side.
 */
#include "SystemConverter.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <bit>
#include <stdexcept>

namespace testing_support {

#ifdef _WIN32

std::u16string Utf16Of(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  // UTF-16 never needs more units than UTF-8 has bytes: four bytes at most become two units.
  std::u16string wide(utf8.size(), u'\0');
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size,
                                    reinterpret_cast<wchar_t*>(wide.data()), size);
  // Zero also signals failure, so empty text, which rightly gives zero units, is let through.
  if (n <= 0 && !utf8.empty()) throw std::runtime_error("not UTF-8");
  wide.resize(static_cast<size_t>(n));
  return wide;
}

std::optional<std::string> WriteInCodePage(std::string_view utf8, unsigned codePage, const char*) {
  if (IsValidCodePage(codePage) == 0) return std::nullopt;
  const std::u16string wide = Utf16Of(utf8);
  const auto* source = reinterpret_cast<const wchar_t*>(wide.data());
  const int size = static_cast<int>(wide.size());
  std::string bytes(4 * wide.size() + 4, '\0');
  // GB18030 holds every character, and takes neither flags nor the used-default test.
  const bool complete = codePage == 54936;
  BOOL usedDefault = FALSE;
  // Without the no-best-fit flag a look-alike letter could be written without usedDefault being
  // set.
  const int n = WideCharToMultiByte(codePage, complete ? 0 : WC_NO_BEST_FIT_CHARS, source, size, bytes.data(),
                                    static_cast<int>(bytes.size()), nullptr, complete ? nullptr : &usedDefault);
  if (n <= 0 || usedDefault) return std::nullopt;
  bytes.resize(static_cast<size_t>(n));
  return bytes;
}

#else

namespace {

std::optional<std::string> Iconv(std::string_view text, const char* to, const char* from) {
  const iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(4 * text.size() + 8, '\0');
  char* in = const_cast<char*>(text.data());
  char* put = out.data();
  size_t inLeft = text.size(), room = out.size();
  // The second call, without input, writes whatever closing shift sequence a stateful encoding
  // needs.
  const bool ok = iconv(cd, &in, &inLeft, &put, &room) != static_cast<size_t>(-1) &&
                  iconv(cd, nullptr, nullptr, &put, &room) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - room);
  return out;
}

}  // namespace

std::u16string Utf16Of(std::string_view utf8) {
  // A named byte order keeps iconv from adding a byte order mark, and the machine's own order lets
  // the bytes be copied straight into the units.
  const auto bytes = Iconv(utf8, std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE", "UTF-8");
  if (!bytes) throw std::runtime_error("not UTF-8");
  std::u16string wide(bytes->size() / 2, u'\0');
  bytes->copy(reinterpret_cast<char*>(wide.data()), bytes->size());
  return wide;
}

std::optional<std::string> WriteInCodePage(std::string_view utf8, unsigned, const char* iconvName) {
  return Iconv(utf8, iconvName, "UTF-8");
}

#endif

}  // namespace testing_support
