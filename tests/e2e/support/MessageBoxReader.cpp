#include "MessageBoxReader.h"

#include <utility>

#include "Keyboard.h"
#include "Wait.h"
#include "WindowQuery.h"

namespace e2e {

namespace {

// Control IDs of the system message box.
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 1088;

// The pixels of a rectangle of a device context, as 32-bit values.
std::vector<DWORD> PixelsOf(HDC source, const RECT& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, rect.left, rect.top, SRCCOPY);
  SelectObject(memory, previous);
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return pixels;
}

// The standard icon drawn as the message box draws it, on the given background.
std::vector<DWORD> StandardIconPixels(LPCTSTR id, COLORREF background, int width, int height) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  HBRUSH brush = CreateSolidBrush(background);
  const RECT all{0, 0, width, height};
  FillRect(memory, &all, brush);
  DeleteObject(brush);
  DrawIconEx(memory, 0, 0, LoadIcon(nullptr, id), 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
  std::vector<DWORD> pixels = PixelsOf(memory, all);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Which standard icon the screen shows where the icon static is. What a window paints reaches
// the screen a moment later, so the screen is read again until an icon is recognised.
std::string StandardIconShown(HWND iconStatic) {
  RECT rect{};
  GetWindowRect(iconStatic, &rect);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return {};
  const std::pair<LPCTSTR, const char*> icons[] = {
      {IDI_ERROR, "error"}, {IDI_WARNING, "warning"}, {IDI_INFORMATION, "information"}, {IDI_QUESTION, "question"}};
  const char* recognised = WaitUntil(
      [&]() -> const char* {
        HDC screen = GetDC(nullptr);
        const std::vector<DWORD> shown = PixelsOf(screen, rect);
        ReleaseDC(nullptr, screen);
        // The icon's corners are transparent: the first pixel is the background.
        const DWORD corner = shown.front();
        const COLORREF background = RGB((corner >> 16) & 0xFF, (corner >> 8) & 0xFF, corner & 0xFF);
        for (const auto& [id, name] : icons) {
          if (StandardIconPixels(id, background, rect.right - rect.left, rect.bottom - rect.top) == shown) return name;
        }
        return nullptr;
      },
      Milliseconds(5000));
  return recognised ? recognised : "";
}

}  // namespace

bool IsMessageBox(HWND window) { return ClassOf(window) == "#32770"; }

std::optional<MessageBoxContent> ReadMessageBox(HWND box, IconCheck iconCheck) {
  if (!IsWindow(box) || !IsMessageBox(box)) return std::nullopt;
  MessageBoxContent content;
  content.caption = TextOf(box);
  GetWindowRect(box, &content.rect);
  content.owner = GetWindow(box, GW_OWNER);
  if (HWND text = GetDlgItem(box, kTextId)) content.text = TextOf(text);
  if (HWND icon = GetDlgItem(box, kIconId)) {
    DWORD_PTR handle = 0;
    SendMessageTimeoutA(icon, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 5000, &handle);
    content.hasIcon = IsWindowVisible(icon) && handle != 0;
    if (content.hasIcon && iconCheck == IconCheck::FromScreen) content.icon = StandardIconShown(icon);
  }
  for (HWND child : ChildWindows(box)) {
    if (ClassOf(child) == "Button" && IsWindowVisible(child)) {
      content.buttons.push_back({GetDlgCtrlID(child), TextOf(child)});
    }
  }
  return content;
}

void PressButton(HWND box, int id) {
  if (HWND button = GetDlgItem(box, id)) PostMessageA(button, BM_CLICK, 0, 0);
}

void PressKeyIn(HWND box, UINT virtualKey) {
  DWORD thread = GetWindowThreadProcessId(box, nullptr);
  PressKey(FocusOf(thread) ? FocusOf(thread) : box, virtualKey);
}

}  // namespace e2e
