/*
 * Measures text by letting DrawTextA compute a rectangle in a memory device context, without
 * drawing anything.
 */
#include "TextMeasure.h"

#include <string>

namespace e2e {

SIZE TextExtent(std::string_view text, Ampersand ampersand) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
  HGDIOBJ previous = SelectObject(dc, font);
  RECT rect{};
  const std::string copy(text);
  UINT format = DT_CALCRECT | DT_SINGLELINE | DT_LEFT;
  // Without this flag "&File" is measured as "File"; with it the "&" counts too.
  if (ampersand == Ampersand::Plain) format |= DT_NOPREFIX;
  DrawTextA(dc, copy.c_str(), static_cast<int>(copy.size()), &rect, format);
  // The font must be out of the context before it is deleted.
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteDC(dc);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace e2e
