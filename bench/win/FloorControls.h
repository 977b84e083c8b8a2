// What the floors with Quenlith's controls share: the font, and the labels and the tab control
// with its two tabs, made as the least program with these controls makes them.
#pragma once

#include <windows.h>

#include <commctrl.h>

inline HFONT CreateFloorFont() {
  return CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
}

// A child window in the font; bounds holds left, top, width and height.
inline HWND FloorChild(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style, DWORD exStyle,
                       RECT bounds, HFONT font) {
  const HWND child = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | style, bounds.left, bounds.top,
                                     bounds.right, bounds.bottom, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

// The two labels and the tab control with its two tabs; returns the tab control.
inline HWND CreateFloorLabelsAndTabs(HWND window, HFONT font) {
  FloorChild(window, L"Static", L"Command Line Parameters: ", WS_VISIBLE, 0, {16, 16, 132, 13}, font);
  FloorChild(window, L"Static", L"", WS_VISIBLE, 0, {16, 32, 0, 13}, font);
  const HWND tabs = FloorChild(window, WC_TABCONTROLW, L"", WS_VISIBLE, 0, {8, 72, 689, 305}, font);
  const wchar_t* captions[] = {L"---------", L"-------"};
  for (int i = 0; i < 2; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(captions[i]);
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  return tabs;
}

// The styles of the word-wrapped EDIT controls, as memXML and memDAT have them.
constexpr DWORD kFloorMemoStyle = WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
