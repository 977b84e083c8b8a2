#include "toolkit/WinControl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "rtl/Exception.h"
#include "toolkit/Application.h"
#include "toolkit/WideText.h"

namespace toolkit {

namespace {

// The objects behind the windows of this toolkit: a short list in the process. A window
// property or the window's user data would cost a round trip to the window server under Wine
// for every window, and for every message. A window of the toolkit's own classes (forms, tab
// sheets, the application's window) is listed from WM_NCCREATE to WM_NCDESTROY; one of the
// system's classes (a label, an edit, the tab control) from its creation until its object goes
// or, since the toolkit does not see such a window's destruction, until a window of the
// toolkit's own classes is destroyed after it: every one of them lies inside a form.
std::vector<std::pair<HWND, TWinControl*>>& KnownWindows() {
  static std::vector<std::pair<HWND, TWinControl*>> windows;
  return windows;
}

TWinControl* KnownWindowObject(HWND window) noexcept {
  for (const auto& [handle, control] : KnownWindows())
    if (handle == window) return control;
  return nullptr;
}

template <class Unknown>
void ForgetWindows(Unknown unknown) noexcept {
  auto& windows = KnownWindows();
  windows.erase(std::remove_if(windows.begin(), windows.end(), unknown), windows.end());
}

// An own window is going: it forgets it, and the windows that have gone before it.
void ForgetDestroyedWindows(HWND going) noexcept {
  ForgetWindows([going](const auto& each) { return each.first == going || !IsWindow(each.first); });
}

// The arrow cursor of every class, asked of the system once.
HCURSOR ArrowCursor() {
  static const HCURSOR cursor = LoadCursorW(nullptr, IDC_ARROW);
  return cursor;
}

// The program's icon at the system's large and small icon sizes, loaded once and shared by
// every class that shows it. A class registered without its small icon would have the system
// read the icon resource again to make one, for each class. The large one is the system's
// shared copy (as LoadIcon gives it); the small one is not shared, since a shared load may
// hand back the copy of another size, and it stays for the process's lifetime, as the
// classes that refer to it do.
struct ProgramIcons {
  HICON large;
  HICON small;
};

const ProgramIcons& TheProgramIcons() {
  static const ProgramIcons icons = [] {
    const HINSTANCE module = GetModuleHandleW(nullptr);
    return ProgramIcons{
        static_cast<HICON>(LoadImageW(module, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED)),
        static_cast<HICON>(LoadImageW(module, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                      GetSystemMetrics(SM_CYSMICON), 0))};
  }();
  return icons;
}

}  // namespace

TWinControl::~TWinControl() {
  if (handle_ == nullptr) return;
  // From here on the window's messages no longer reach this object.
  ForgetWindows([this](const auto& each) { return each.second == this; });
  // Child windows go with their parent's window; only a top-level window is destroyed here.
  if (parent_ == nullptr) DestroyWindow(handle_);
}

void TWinControl::CreateIn(TWinControl* parent, const TBounds& bounds, int id, TAlign align,
                           std::string_view text, HFONT font) {
  CreateWithCaption(parent, bounds, id, align, ToWide(text), font);
}

void TWinControl::CreateWithCaption(TWinControl* parent, const TBounds& bounds, int id, TAlign align,
                                    const std::u16string& caption, HFONT font) {
  parent_ = parent;
  align_ = align;
  TBounds placed = bounds;
  if (parent != nullptr && align == TAlign::Client) {
    RECT client;
    GetClientRect(parent->Handle(), &client);
    placed = {0, 0, client.right, client.bottom};
  }
  const TCreateParams params = CreateParams();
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
  if (KnownWindowObject(window) != this) KnownWindows().emplace_back(window, this);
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
  return window != nullptr ? KnownWindowObject(window) : nullptr;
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

void TWinControl::RegisterClassOnce(const wchar_t* className, TClassIcon icon) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(GetModuleHandleW(nullptr), className, &windowClass)) return;  // registered before
  windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = StaticWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  if (icon == TClassIcon::Program) {
    windowClass.hIcon = TheProgramIcons().large;
    windowClass.hIconSm = TheProgramIcons().small;
  }
  windowClass.hCursor = ArrowCursor();
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className;
  if (RegisterClassExW(&windowClass) == 0) throw rtl::Exception("Cannot register a window class");
}

LRESULT CALLBACK TWinControl::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = KnownWindowObject(window);
  if (message == WM_NCCREATE) {
    // Bound once, before any other message of the window is handled.
    control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    control->handle_ = window;
    KnownWindows().emplace_back(window, control);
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
    ForgetDestroyedWindows(window);
    control->handle_ = nullptr;
  }
  return result;
}

}  // namespace toolkit
