/*
 * Sends keys in two ways: PressKey posts messages straight to one window, while TypeKey feeds the
 * system's input through SendInput. Posted messages do not change the key state, so combinations
 * with modifiers need TypeKey.
 */
#include "Keyboard.h"

#include <vector>

namespace e2e {

HWND FocusOf(DWORD threadId) {
  GUITHREADINFO info{};
  // GetGUIThreadInfo fails unless the size is set beforehand.
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

void PressKey(HWND window, UINT virtualKey) {
  const UINT scanCode = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
  // The low word is the repeat count and the scan code starts at bit 16: Tab, scan code 0x0F,
  // gives 0x000F0001. The key-up value adds bits 30 (was down) and 31 (being released), giving
  // 0xC00F0001 in the low 32 bits.
  const LPARAM down = 1 | (static_cast<LPARAM>(scanCode) << 16);
  const LPARAM up = down | (1 << 30) | (static_cast<LPARAM>(1) << 31);
  PostMessageA(window, WM_KEYDOWN, virtualKey, down);
  PostMessageA(window, WM_KEYUP, virtualKey, up);
}

namespace {

// Keys of the navigation block, which the keyboard sends with the extended flag (without it
// they would be the number pad's).
bool IsExtendedKey(UINT virtualKey) {
  switch (virtualKey) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_INSERT: case VK_DELETE:
      return true;
    default:
      return false;
  }
}

INPUT KeyEvent(UINT virtualKey, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(virtualKey);
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtendedKey(virtualKey) ? KEYEVENTF_EXTENDEDKEY : 0);
  return input;
}

}  // namespace

bool TypeKey(UINT virtualKey, const std::vector<UINT>& modifiers) {
  std::vector<INPUT> events;
  for (UINT modifier : modifiers) events.push_back(KeyEvent(modifier, false));
  events.push_back(KeyEvent(virtualKey, false));
  events.push_back(KeyEvent(virtualKey, true));
  // Releases in reverse order: Ctrl and Shift with Tab give Ctrl, Shift and Tab down, then Tab,
  // Shift and Ctrl up.
  for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) events.push_back(KeyEvent(*modifier, true));
  const UINT count = static_cast<UINT>(events.size());
  // A single call keeps other input from coming between the events.
  return SendInput(count, events.data(), sizeof(INPUT)) == count;
}

}  // namespace e2e
