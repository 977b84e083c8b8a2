#include "toolkit/Label.h"

#include <algorithm>
#include <string>

namespace toolkit {

TWinControl::TCreateParams TLabel::CreateParams() const {
  // No SS_NOPREFIX: the static control draws "&" as the accelerator mark.
  return {L"Static", WS_VISIBLE | SS_LEFTNOWORDWRAP, 0};
}

void TLabel::CreateWnd() { AdjustSize(); }

void TLabel::SetCaption(std::string_view ansi) {
  SetText(ansi);
  AdjustSize();
}

void TLabel::AdjustSize() {
  const std::u16string text = Text();
  const HDC dc = GetDC(Handle());
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RECT rect{};
  if (!text.empty()) {
    // The flags with which the static control draws, measuring instead of drawing.
    DrawTextW(dc, reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_LEFT | DT_EXPANDTABS);
  }
  SelectObject(dc, previous);
  ReleaseDC(Handle(), dc);
  // An empty caption leaves the label no width; it keeps the height of one line.
  const LONG height = std::max<LONG>(rect.bottom - rect.top, metrics.tmHeight);
  const TBounds bounds = Bounds();
  if (bounds.width == rect.right - rect.left && bounds.height == height) return;
  SetWindowPos(Handle(), nullptr, 0, 0, rect.right - rect.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (TWinControl* parent = Parent()) parent->ChildResized(*this);
}

}  // namespace toolkit
