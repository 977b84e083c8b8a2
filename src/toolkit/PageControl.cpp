#include "toolkit/PageControl.h"

#include <commctrl.h>

#include <algorithm>

#include "toolkit/TabSheet.h"
#include "toolkit/WideText.h"

namespace toolkit {

namespace {

// Whether the window itself is shown, whatever the windows around it are.
bool IsShownInItsParent(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

}  // namespace

TWinControl::TCreateParams TPageControl::CreateParams() const {
  // Clipping keeps the tab control from painting over its pages.
  return {WC_TABCONTROLW,
          WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | TCS_TABS | TCS_SINGLELINE |
              TCS_FOCUSONBUTTONDOWN,
          0};
}

int TPageControl::ActivePageIndex() const {
  return static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0));
}

void TPageControl::SetActivePageIndex(int index) {
  SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  ShowActivePage();
}

void TPageControl::SelectNextPage(bool forward) {
  const int count = PageCount();
  if (count < 2) return;
  const int active = ActivePageIndex();
  const int next = active < 0 ? (forward ? 0 : count - 1) : (active + (forward ? 1 : count - 1)) % count;
  // Sent here rather than through TCM_SETCURFOCUS, which under Wine changes the page even when
  // the parent refuses.
  if (SendNotification(TCN_SELCHANGING) != 0) return;
  SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(next), 0);
  SendNotification(TCN_SELCHANGE);
}

LRESULT TPageControl::SendNotification(UINT code) {
  NMHDR header{Handle(), static_cast<UINT_PTR>(GetDlgCtrlID(Handle())), code};
  return SendMessageW(GetParent(Handle()), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

LRESULT TPageControl::Notify(const NMHDR& header) {
  if (header.code == TCN_SELCHANGE) ShowActivePage();
  return 0;
}

TBounds TPageControl::AddTab(const std::u16string& caption) {
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<wchar_t*>(WidePtr(caption));
  const auto index = static_cast<WPARAM>(pages_.size());
  SendMessageW(Handle(), TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
  return PageArea();
}

void TPageControl::AddPage(TTabSheet& page) {
  pages_.push_back(&page);
  // A new tab may change the tab row; every page keeps covering the page area.
  const TBounds area = PageArea();
  for (TTabSheet* each : pages_) {
    if (each->Bounds() != area) each->SetBounds(area);
  }
  if (pages_.size() == 1) SendMessageW(Handle(), TCM_SETCURSEL, 0, 0);
  ShowActivePage();
}

void TPageControl::SetTabCaption(const TTabSheet& page, const std::u16string& caption) {
  const auto found = std::find(pages_.begin(), pages_.end(), &page);
  if (found == pages_.end()) return;
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<wchar_t*>(WidePtr(caption));
  SendMessageW(Handle(), TCM_SETITEMW, static_cast<WPARAM>(found - pages_.begin()), reinterpret_cast<LPARAM>(&item));
}

TBounds TPageControl::PageArea() const {
  RECT area;
  GetClientRect(Handle(), &area);
  SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

void TPageControl::ShowActivePage() {
  // Only the pages whose state changes are asked of the window server.
  const int active = ActivePageIndex();
  if (active >= 0 && active < PageCount() && !IsShownInItsParent(Pages(active).Handle())) {
    ShowWindow(Pages(active).Handle(), SW_SHOW);
  }
  // A focus inside a page that disappears moves to the page control. (The focus is asked for
  // only then: every question costs a round trip to the window server under Wine.)
  for (int i = 0; i < PageCount(); ++i) {
    const HWND page = Pages(i).Handle();
    if (i == active || !IsShownInItsParent(page)) continue;
    const HWND focus = GetFocus();
    if (focus != nullptr && (focus == page || IsChild(page, focus))) SetFocus(Handle());
    ShowWindow(page, SW_HIDE);
  }
}

}  // namespace toolkit
