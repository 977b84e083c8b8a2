#include "toolkit/Label.h"

#include <algorithm>
#include <string>

#include "toolkit/MeasuringContext.h"
#include "toolkit/WideText.h"

namespace toolkit {

TWinControl::TCreateParams TLabel::CreateParams() const {
  // No SS_NOPREFIX: the static control draws "&" as the accelerator mark.
  return {L"Static", WS_VISIBLE | SS_LEFTNOWORDWRAP, 0};
}

namespace {

// The size of a caption on one line in the font (the system font when none is given): as wide
// as its text, at least one line high. Measured on the toolkit's measuring context, with the
// flags with which the static control draws.
SIZE CaptionSize(const std::u16string& caption, HFONT font) {
  const HDC dc = MeasuringContext();
  const HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RECT rect{};
  if (!caption.empty()) {
    DrawTextW(dc, reinterpret_cast<const wchar_t*>(caption.c_str()), static_cast<int>(caption.size()), &rect,
              DT_CALCRECT | DT_LEFT | DT_EXPANDTABS);
  }
  if (previous != nullptr) SelectObject(dc, previous);
  // An empty caption leaves the label no width; it keeps the height of one line.
  return {rect.right - rect.left, std::max<LONG>(rect.bottom - rect.top, metrics.tmHeight)};
}

}  // namespace

void TLabel::CreateIn(TWinControl* parent, const TBounds& bounds, int id, TAlign align, std::string_view text,
                      HFONT font) {
  // Made at its caption's size, rather than resized as soon as it is there.
  const SIZE size = CaptionSize(ToWide(text), font);
  TWinControl::CreateIn(parent, {bounds.left, bounds.top, size.cx, size.cy}, id, align, text, font);
}

void TLabel::SetCaption(std::string_view ansi) {
  SetText(ansi);
  AdjustSize();
}

void TLabel::AdjustSize() {
  const SIZE size = CaptionSize(Text(), reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
  const TBounds bounds = Bounds();
  if (bounds.width == size.cx && bounds.height == size.cy) return;
  SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (TWinControl* parent = Parent()) parent->ChildResized(*this);
}

}  // namespace toolkit
