// Keyboard input and focus of another process's thread: key messages posted to the window
// that has the thread's focus, as the system's input queue would deliver them (no foreground
// window needed), or keys typed for real into the foreground window (modifiers included).
#pragma once

#include <windows.h>

#include <vector>

namespace e2e {

// The window that has the keyboard focus in the given thread's input state; null when none.
HWND FocusOf(DWORD threadId);

// Posts WM_KEYDOWN and WM_KEYUP for the key to the window.
void PressKey(HWND window, UINT virtualKey);

// Types the key on the keyboard (SendInput) with the modifier keys held down around it, in the
// given order, as a user would: it reaches the focus of the foreground window, and the
// modifiers are in the receiving thread's key state. True when every event was taken.
bool TypeKey(UINT virtualKey, const std::vector<UINT>& modifiers = {});

}  // namespace e2e
