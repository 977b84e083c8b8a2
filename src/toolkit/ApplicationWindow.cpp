#include "toolkit/ApplicationWindow.h"

#include "toolkit/WideText.h"

namespace toolkit {

namespace {

constexpr wchar_t kClassName[] = L"TApplication";
constexpr int kOffScreen = -32000;  // the place of minimised windows on Windows

// The centre of the primary screen's work area.
POINT WorkAreaCentre() {
  RECT work{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return {(work.left + work.right) / 2, (work.top + work.bottom) / 2};
}

}  // namespace

TWinControl::TCreateParams TApplicationWindow::CreateParams() const {
  // A pop-up window keeps the size it is given, none. Its caption buttons and system menu
  // are what the taskbar offers for the entry: restore, minimise, close.
  return {kClassName, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, 0};
}

void TApplicationWindow::Create(const std::u16string& title) {
  RegisterClassOnce(kClassName, TClassIcon::Program);
  // Off the screen until it owns a box: under Wine a window of no size on the screen still
  // has an X window of one pixel, which showing it maps (a few milliseconds at start-up);
  // off the screen it is never mapped. The title given at creation: set afterwards, it would
  // be one more change for the taskbar to follow.
  CreateWithCaption(nullptr, {kOffScreen, kOffScreen, 0, 0}, 0, TAlign::None, title, nullptr);
  // The thumbnail is offered once the taskbar has made the entry, which it says with this
  // message (also after the taskbar itself was restarted). A program run as administrator
  // receives it from the taskbar only when it lets it through.
  taskbarButtonCreated_ = RegisterWindowMessageW(L"TaskbarButtonCreated");
  if (taskbarButtonCreated_ != 0) ChangeWindowMessageFilterEx(Handle(), taskbarButtonCreated_, MSGFLT_ALLOW, nullptr);
  // Not through ShowWindow: the system may replace the first ShowWindow request of a process
  // with the starting process's show request, which belongs to the main form.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

void TApplicationWindow::StandAtWorkAreaCentre() {
  if (IsIconic(Handle())) return;  // minimised, it stays off the screen
  const POINT centre = WorkAreaCentre();
  SetWindowPos(Handle(), nullptr, centre.x, centre.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND TApplicationWindow::ShownMainForm() const {
  const HWND main = mainForm_ != nullptr ? mainForm_->Handle() : nullptr;
  return main != nullptr && IsWindowVisible(main) ? main : nullptr;
}

void TApplicationWindow::MainFormSized(WPARAM sizeType) {
  thumbnail_.Invalidate(Handle());
  // The taskbar entry shows the main form's state: minimised with it, restored with it.
  if (sizeType == SIZE_MINIMIZED) {
    if (!IsIconic(Handle())) ShowWindow(Handle(), SW_SHOWMINNOACTIVE);
  } else if (sizeType == SIZE_RESTORED || sizeType == SIZE_MAXIMIZED) {
    if (IsIconic(Handle())) ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  }
}

void TApplicationWindow::MainFormMinimizing() {
  if (mainForm_ != nullptr && mainForm_->Handle() != nullptr) thumbnail_.KeepPictureOf(mainForm_->Handle());
}

void TApplicationWindow::MainFormChanged() { thumbnail_.Invalidate(Handle()); }

LRESULT TApplicationWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == taskbarButtonCreated_ && message != 0) {
    thumbnail_.Attach(Handle());
    return 0;
  }
  switch (message) {
    case WM_WINDOWPOSCHANGING: {
      // Unseen in every state: no size, and minimised off the screen, where Windows puts
      // minimised windows when a taskbar shows them (Wine without a taskbar would show a
      // small title bar of the minimised size instead, whatever size is asked for).
      const LRESULT result = DefaultProc(message, wParam, lParam);
      auto& position = *reinterpret_cast<WINDOWPOS*>(lParam);
      position.cx = 0;
      position.cy = 0;
      if (IsIconic(Handle())) position.x = position.y = kOffScreen;
      return result;
    }
    case WM_ACTIVATE:
      // Activated from the taskbar or the window switcher: the main form takes over.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
        const HWND main = ShownMainForm();
        if (main != nullptr && !IsIconic(main) && IsWindowEnabled(main)) {
          SetActiveWindow(main);
          return 0;
        }
      }
      break;
    case WM_SIZE:
      // Restored from the taskbar or the window switcher: so is the main form, in the state
      // it had (maximised or normal).
      if (wParam == SIZE_RESTORED) {
        if (const HWND main = ShownMainForm(); main != nullptr && IsIconic(main)) ShowWindow(main, SW_RESTORE);
      }
      return 0;
    case WM_SYSCOMMAND:
      // Minimised from the taskbar: the main form is, and this window follows it.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        if (const HWND main = ShownMainForm(); main != nullptr) {
          SendMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
          return 0;
        }
      }
      break;
    case WM_CLOSE:
      // Closed from the taskbar: the main form closes, which ends the program. This window
      // itself goes with the application object.
      if (const HWND main = ShownMainForm(); main != nullptr) SendMessageW(main, WM_CLOSE, 0, 0);
      return 0;
    case WM_DWMSENDICONICTHUMBNAIL:
      thumbnail_.Provide(Handle(), ShownMainForm(), {HIWORD(lParam), LOWORD(lParam)});
      return 0;
    default:
      break;
  }
  return TWinControl::WindowProc(message, wParam, lParam);
}

}  // namespace toolkit
