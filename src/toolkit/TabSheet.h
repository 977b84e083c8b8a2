// TTabSheet: one page of a TPageControl, a child window of its tab control that covers the
// page area; shown only while its tab is the selected one. Controls aligned to it fill it.
#pragma once

#include <string_view>

#include "toolkit/WinControl.h"

namespace toolkit {

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  // parent must be a TPageControl: the page gets a tab with text as its caption.
  void CreateIn(TWinControl* parent, const TBounds& bounds, int id, TAlign align, std::string_view text,
                HFONT font) override;

  // The tab's caption (8-bit text, ANSI code page); the page's window text follows it.
  void SetCaption(std::string_view ansi);

  TPageControl& PageControl() const { return *pageControl_; }
  int PageIndex() const;

 protected:
  TCreateParams CreateParams() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  TPageControl* pageControl_ = nullptr;
};

}  // namespace toolkit
