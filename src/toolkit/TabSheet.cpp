/*
 * A page is a child window of a tab control, and creating one is a handshake between the two: the
 * page control adds the tab and says where the page goes, the base class creates the window there,
 * and the page control then lists the page. Later caption changes go to both the page's window and
 * its tab. Resizing the page resizes the client-aligned controls in it.
 */
#include "toolkit/TabSheet.h"

#include "rtl/Exception.h"
#include "toolkit/PageControl.h"
#include "toolkit/WideText.h"

namespace toolkit {

namespace {
constexpr wchar_t kClassName[] = L"TTabSheet";
}  // namespace

TWinControl::TCreateParams TTabSheet::CreateParams() const {
  // Hidden until its tab is selected (the first page is selected as it comes); a container for
  // the focus walk of dialogs.
  const DWORD shown = pageControl_ != nullptr && pageControl_->PageCount() == 0 ? WS_VISIBLE : 0;
  return {kClassName, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | shown, WS_EX_CONTROLPARENT};
}

// The order matters. pageControl_ is set first because CreateParams reads it while the window is
// being created. The tab comes before the window, since the area left for pages depends on the tab
// row. AddPage comes last: it positions and shows pages through their handles, and until it runs
// PageCount() leaves this page out, so the first page sees 0 and starts visible. The bounds and
// alignment passed in are ignored.
void TTabSheet::CreateIn(TWinControl* parent, const TBounds&, int id, TAlign, std::string_view text, HFONT font) {
  // A null parent gives null here too, so it ends in the same exception.
  pageControl_ = dynamic_cast<TPageControl*>(parent);
  if (pageControl_ == nullptr) throw rtl::Exception("A tab sheet needs a page control as its parent");
  RegisterClassOnce(kClassName, TClassIcon::None);
  const TBounds area = pageControl_->AddTab(ToWide(text));
  TWinControl::CreateIn(parent, area, id, TAlign::None, text, font);
  pageControl_->AddPage(*this);
}

void TTabSheet::SetCaption(std::string_view ansi) {
  const std::u16string caption = ToWide(ansi);
  SetWindowTextW(Handle(), WidePtr(caption));
  pageControl_->SetTabCaption(*this, caption);
}

int TTabSheet::PageIndex() const {
  for (int i = 0; i < pageControl_->PageCount(); ++i)
    if (&pageControl_->Pages(i) == this) return i;
  // Also the answer while CreateIn is still running, before AddPage has listed the page.
  return -1;
}

LRESULT TTabSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    const int width = LOWORD(lParam);
    const int height = HIWORD(lParam);
    // Only direct children are visited. Windows without a toolkit object, and controls with
    // another alignment, keep their place.
    for (HWND child = GetWindow(Handle(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      const TWinControl* control = FromHandle(child);
      if (control != nullptr && control->Align() == TAlign::Client) MoveWindow(child, 0, 0, width, height, TRUE);
    }
    return 0;
  }
  return TWinControl::WindowProc(message, wParam, lParam);
}

}  // namespace toolkit
