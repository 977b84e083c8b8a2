// The floor of a hand-over: a window of Quenlith's size with one word-wrapped EDIT control of
// memDAT's size in "MS Sans Serif" 8 pt, filled from the file named on the command line before
// the window is shown. Quenlith does this and more; it cannot be faster than this.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "FloorWindow.h"

namespace {

std::string ReadWholeFile(const wchar_t* path) {
  std::string bytes;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD done = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  bytes.resize(done);
  CloseHandle(file);
  return bytes;
}

std::wstring ToWide(const std::string& ansi) {
  std::wstring wide(ansi.size(), L'\0');
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(),
                                         static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(length > 0 ? length : 0));
  return wide;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  HWND window = CreateFloorWindow(instance, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
  HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
  HWND memo = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 12,
                              93, 681, 280, window, nullptr, instance, nullptr);  // memDAT's place under Wine
  SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(memo, EM_SETLIMITTEXT, 0, 0);
  int count = 0;
  if (wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
    if (count > 1) {
      const std::wstring text = ToWide(ReadWholeFile(arguments[1]));
      SendMessageW(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    LocalFree(arguments);
  }
  const int status = ShowAndRun(window, show);
  DeleteObject(font);
  return status;
}
