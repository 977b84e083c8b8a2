// The smallest window program with Quenlith's kinds of controls: two labels, a tab control
// with two tabs and two word-wrapped EDIT controls in "MS Sans Serif" 8 pt. It shows what
// the required controls alone cost at start-up, apart from any work of the program's own.
#include "FloorControls.h"
#include "FloorWindow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const HWND window = CreateFloorWindow(instance, WS_OVERLAPPEDWINDOW);
  const HFONT font = CreateFloorFont();
  const HWND tabs = CreateFloorLabelsAndTabs(window, font);
  FloorChild(tabs, L"Edit", L"\r\n", WS_VISIBLE | kFloorMemoStyle, WS_EX_CLIENTEDGE, {4, 24, 681, 277}, font);
  FloorChild(tabs, L"Edit", L"\r\n", kFloorMemoStyle, WS_EX_CLIENTEDGE, {4, 24, 681, 277}, font);
  return ShowAndRun(window, show);
}
