// The floor as this program's window is, beyond its controls: floor_controls with the
// program's icon (in the title bar and on the taskbar), the system's current look of the
// controls (common controls 6, through the same manifest as Quenlith's) and a page window on
// each tab holding its EDIT control. It shows what a window that looks and is built like
// Quenlith's costs at start-up, apart from any work of the program's own.
#include "FloorControls.h"
#include "FloorWindow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const HWND window = CreateFloorWindow(instance, WS_OVERLAPPEDWINDOW, LoadIconW(instance, L"MAINICON"));
  const HFONT font = CreateFloorFont();
  const HWND tabs = CreateFloorLabelsAndTabs(window, font);
  RegisterFloorClass(instance, L"FloorPage", DefWindowProcW, nullptr);
  for (int i = 0; i < 2; ++i) {
    const HWND page = CreateWindowExW(WS_EX_CONTROLPARENT, L"FloorPage", L"", WS_CHILD | (i == 0 ? WS_VISIBLE : 0), 4,
                                      24, 681, 277, tabs, nullptr, instance, nullptr);
    FloorChild(page, L"Edit", L"\r\n", WS_VISIBLE | kFloorMemoStyle, WS_EX_CLIENTEDGE, {0, 0, 681, 277}, font);
  }
  return ShowAndRun(window, show);
}
