/*
 * Converts paths and texts for the Windows calls: one helper widens, one narrows, and the public
 * functions choose the code page and flags.
 */
#include "WindowsPath.h"

#include <windows.h>

#include <algorithm>

namespace e2e {

std::string WindowsPathOf(std::string_view linuxPath) {
  std::string path = "Z:";
  path += linuxPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

namespace {

std::wstring Widen(UINT codePage, std::string_view text) {
  // Neither code page yields more UTF-16 units than the text has bytes, so its size is room
  // enough: a 3-byte UTF-8 character takes 1 unit, a 4-byte one 2.
  std::wstring wide(text.size(), L'\0');
  const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                         static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(length));
  return wide;
}

}  // namespace

std::wstring WideOf(std::string_view ansi) { return Widen(CP_ACP, ansi); }

std::wstring WideOfUtf8(std::string_view utf8) { return Widen(CP_UTF8, utf8); }

namespace {

std::string Narrow(UINT codePage, DWORD flags, std::wstring_view wide) {
  if (wide.empty()) return {};
  BOOL usedDefault = FALSE;
  // For CP_UTF8 the conversion fails unless this pointer is null.
  BOOL* askUsed = codePage == CP_UTF8 ? nullptr : &usedDefault;
  const int size = static_cast<int>(wide.size());
  // The first call only measures; the second fills a buffer of exactly that size.
  const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, askUsed);
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, text.data(), length, nullptr, askUsed);
  return text;
}

}  // namespace

std::string AnsiOf(std::wstring_view wide) { return Narrow(CP_ACP, WC_NO_BEST_FIT_CHARS, wide); }

std::string Utf8Of(std::wstring_view wide) { return Narrow(CP_UTF8, 0, wide); }

}  // namespace e2e
