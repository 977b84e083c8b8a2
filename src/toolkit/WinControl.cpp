#include "toolkit/WinControl.h"


#include "rtl/Exception.h"
#include "toolkit/Application.h"
#include "toolkit/WideText.h"

namespace toolkit {

namespace {

// The window property that names a window's object; only this toolkit's windows carry it.
constexpr wchar_t kObjectProperty[] = L"Quenlith.TWinControl";

}  // namespace

TWinControl::~TWinControl() {
  if (handle_ == nullptr) return;
  // From here on the window's messages no longer reach this object.
  if (GetPropW(handle_, kObjectProperty) == this) RemovePropW(handle_, kObjectProperty);
  if (GetWindowLongPtrW(handle_, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  // Child windows go with their parent's window; only a top-level window is destroyed here.
  if (parent_ == nullptr) DestroyWindow(handle_);
}

void TWinControl::CreateIn(TWinControl* parent, const TBounds& bounds, int id, TAlign align,
                           std::string_view text, HFONT font) {
  parent_ = parent;
  align_ = align;
  TBounds placed = bounds;
  if (parent != nullptr && align == TAlign::Client) {
    RECT client;
    GetClientRect(parent->Handle(), &client);
    placed = {0, 0, client.right, client.bottom};
  }
  const TCreateParams params = CreateParams();
  const std::u16string caption = ToWide(text);
  const DWORD style = params.style | (parent != nullptr ? WS_CHILD : 0);
  // For a child window the menu argument carries its control ID.
  const auto menu = parent != nullptr ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr;
  const HWND window = CreateWindowExW(params.exStyle, params.className, WidePtr(caption), style, placed.left,
                                      placed.top, placed.width, placed.height,
                                      parent != nullptr ? parent->Handle() : params.owner, menu,
                                      GetModuleHandleW(nullptr), this);
  if (window == nullptr) {
    const std::string className = os::SystemCodePage().FromUtf16(reinterpret_cast<const char16_t*>(params.className));
    throw rtl::Exception("Cannot create a window of the class \"" + className + "\"");
  }
  handle_ = window;
  SetPropW(window, kObjectProperty, this);
  if (font != nullptr) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  CreateWnd();
}

TBounds TWinControl::Bounds() const {
  RECT rect;
  GetWindowRect(handle_, &rect);
  if (parent_ != nullptr) MapWindowPoints(HWND_DESKTOP, parent_->Handle(), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void TWinControl::SetBounds(const TBounds& bounds) {
  MoveWindow(handle_, bounds.left, bounds.top, bounds.width, bounds.height, TRUE);
}

void TWinControl::SetText(std::string_view ansi) { SetWindowTextW(handle_, WidePtr(ToWide(ansi))); }

std::u16string TWinControl::Text() const {
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(handle_)), u'\0');
  const int copied = GetWindowTextW(handle_, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size() + 1));
  text.resize(static_cast<size_t>(copied));
  return text;
}

TWinControl* TWinControl::FromHandle(HWND window) noexcept {
  if (window == nullptr) return nullptr;
  // The property's value is an address in this process only.
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return nullptr;
  return static_cast<TWinControl*>(GetPropW(window, kObjectProperty));
}

void TWinControl::ChildResized(TWinControl&) {}

LRESULT TWinControl::Notify(const NMHDR&) { return 0; }

LRESULT TWinControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Windows of this toolkit keep their font as the system's controls do.
  if (message == WM_SETFONT) {
    font_ = reinterpret_cast<HFONT>(wParam);
    return 0;
  }
  if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(font_);
  if (message == WM_NOTIFY) {
    // Notifications go back to the control that sent them.
    const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
    if (TWinControl* sender = FromHandle(header.hwndFrom)) return sender->Notify(header);
  }
  return DefaultProc(message, wParam, lParam);
}

LRESULT TWinControl::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(handle_, message, wParam, lParam);
}

void TWinControl::RegisterClassOnce(const wchar_t* className, HICON icon) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(GetModuleHandleW(nullptr), className, &windowClass)) return;  // registered before
  windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = StaticWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = icon;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className;
  if (RegisterClassExW(&windowClass) == 0) throw rtl::Exception("Cannot register a window class");
}

LRESULT CALLBACK TWinControl::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    // Bound once, before any other message of the window is handled.
    control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    control->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  }
  if (control == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  try {
    result = control->WindowProc(message, wParam, lParam);
  } catch (...) {
    // No exception may cross the system's code that called us.
    Application.HandleException();
  }
  if (message == WM_NCDESTROY) {
    RemovePropW(window, kObjectProperty);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    control->handle_ = nullptr;
  }
  return result;
}

}  // namespace toolkit
