// Keyboard input and focus of another process's thread, without the foreground window:
// key messages are posted to the window that has the thread's focus, as the system's input
// queue would deliver them.
#pragma once

#include <windows.h>

namespace e2e {

// The window that has the keyboard focus in the given thread's input state; null when none.
HWND FocusOf(DWORD threadId);

// Posts WM_KEYDOWN and WM_KEYUP for the key to the window.
void PressKey(HWND window, UINT virtualKey);

}  // namespace e2e
