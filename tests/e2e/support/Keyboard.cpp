#include "Keyboard.h"

namespace e2e {

HWND FocusOf(DWORD threadId) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

void PressKey(HWND window, UINT virtualKey) {
  const UINT scanCode = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
  const LPARAM down = 1 | (static_cast<LPARAM>(scanCode) << 16);
  const LPARAM up = down | (1 << 30) | (static_cast<LPARAM>(1) << 31);
  PostMessageA(window, WM_KEYDOWN, virtualKey, down);
  PostMessageA(window, WM_KEYUP, virtualKey, up);
}

}  // namespace e2e
