// Reading windows of another process: what works across processes under Wine.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// Top-level windows whose thread belongs to the process, in Z order (topmost first).
std::vector<HWND> TopLevelWindows(DWORD processId);

// The direct children of a window, in Z order.
std::vector<HWND> ChildWindows(HWND parent);

std::string ClassOf(HWND window);

// The window text through WM_GETTEXT, as 8-bit text in the ANSI code page.
std::string TextOf(HWND window);
// The same in UTF-16, as the window holds it: exact whatever the code page.
std::wstring WideTextOf(HWND window);
// Its length in characters through WM_GETTEXTLENGTH, for texts too long to copy.
size_t TextLengthOf(HWND window);

// The window's rectangle in its parent's client coordinates (screen coordinates for a
// top-level window).
RECT RectInParent(HWND window);
// The client area's size.
SIZE ClientSizeOf(HWND window);

bool HasStyle(HWND window, LONG_PTR style);

// True when some of the window's rectangle lies on the screen (all monitors together).
bool IsOnTheScreen(HWND window);

// The process's windows that a taskbar would give a button: visible top-level windows that
// have no owner or the WS_EX_APPWINDOW style, and are no tool windows. (Wine draws no taskbar;
// its hidden "Default IME" windows are not visible.)
std::vector<HWND> TaskbarEntries(DWORD processId);

// True when the window's thread answers a sent message: it has finished its start-up work and
// waits in its message loop. False after timeoutMs or when the window is gone.
bool Answers(HWND window, UINT timeoutMs = 5000);

// True when neither the window nor any visible window inside it waits for WM_PAINT.
bool IsFullyPainted(HWND window);

}  // namespace e2e
