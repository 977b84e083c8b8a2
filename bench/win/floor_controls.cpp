// The smallest window program with Quenlith's kinds of controls: two labels, a tab control
// with two tabs and two word-wrapped EDIT controls in "MS Sans Serif" 8 pt. It shows what
// the required controls alone cost at start-up, apart from any work of the program's own.
#include "FloorWindow.h"

#include <commctrl.h>

namespace {

HWND Child(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style, DWORD exStyle,
           RECT bounds, HFONT font) {
  const HWND child = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | style, bounds.left, bounds.top,
                                     bounds.right, bounds.bottom, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const HWND window = CreateFloorWindow(instance, WS_OVERLAPPEDWINDOW);
  const HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
  Child(window, L"Static", L"Command Line Parameters: ", WS_VISIBLE, 0, {16, 16, 132, 13}, font);
  Child(window, L"Static", L"", WS_VISIBLE, 0, {16, 32, 0, 13}, font);
  const HWND tabs = Child(window, WC_TABCONTROLW, L"", WS_VISIBLE, 0, {8, 72, 689, 305}, font);
  const wchar_t* captions[] = {L"---------", L"-------"};
  for (int i = 0; i < 2; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(captions[i]);
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  const DWORD memo = WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  Child(tabs, L"Edit", L"\r\n", WS_VISIBLE | memo, WS_EX_CLIENTEDGE, {4, 24, 681, 277}, font);
  Child(tabs, L"Edit", L"\r\n", memo, WS_EX_CLIENTEDGE, {4, 24, 681, 277}, font);
  return ShowAndRun(window, show);
}
