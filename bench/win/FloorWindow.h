// What the floor programs share: a plain window of Quenlith's place and size on the button
// face colour, and the loop that shows it and runs until it is closed.
#pragma once

#include <windows.h>

inline LRESULT CALLBACK FloorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A window class on the button face colour with the arrow cursor; icon: the class's icon (the
// system makes the small one from it), or none.
inline void RegisterFloorClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HICON icon) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name;
  RegisterClassW(&windowClass);
}

inline HWND CreateFloorWindow(HINSTANCE instance, DWORD style, HICON icon = nullptr) {
  RegisterFloorClass(instance, L"FloorWindow", FloorWindowProc, icon);
  return CreateWindowExW(0, L"FloorWindow", L"Floor", style, 341, 179, 736, 419, nullptr, nullptr, instance, nullptr);
}

inline int ShowAndRun(HWND window, int show) {
  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
