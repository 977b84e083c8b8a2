/*
 * Drives the program from start-up through its message loop and shows its errors, around one
 * shared application object. Initialize sets up locale, controls and the terminate handler; Run
 * then shows the main form, if one was set, and pumps messages. The owner window and the title are
 * made on first request and kept. Errors, whether caught or left to the terminate handler, go
 * through HandleException to a single kind of message box.
 */
#include "toolkit/Application.h"

#include <commctrl.h>

#include <exception>
#include <new>

#include "os/CodePage.h"
#include "os/Locale.h"
#include "rtl/ApplicationTitle.h"
#include "rtl/Exception.h"
#include "toolkit/MessageBox.h"
#include "toolkit/WideText.h"

namespace toolkit {

TApplication Application;

namespace {

// The message of the exception being handled.
std::string CurrentExceptionMessage() {
  // A bare throw with no exception being handled would call std::terminate, so that case is
  // answered first.
  if (!std::current_exception()) return "Unknown error";
  try {
    // Rethrowing lets the handlers sort the exception by type; std::bad_alloc has to stand before
    // its base std::exception, or its what() text would be shown.
    throw;
  } catch (const rtl::Exception& error) {
    return error.Message();
  } catch (const std::bad_alloc&) {
    return "Out of memory";  // a plain message, not the name of a C++ type
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "Unknown error";
  }
}

// Errors that reach no handler at all, such as a window that cannot be built at start-up.
[[noreturn]] void ReportUncaughtError() {
  Application.HandleException();
  // A terminate handler must not return.
  ExitProcess(1);
}

std::u16string LowerCase(std::u16string_view text) {
  std::u16string lowered(text);
  CharLowerBuffW(reinterpret_cast<wchar_t*>(lowered.data()), static_cast<DWORD>(lowered.size()));
  return lowered;
}

std::u16string ExecutablePath() {
  std::u16string path(MAX_PATH, u'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()), size);
    // A result equal to size means the path was cut, so the buffer doubles: 260 characters, then
    // 520. A failed call returns 0 and gives an empty path.
    if (length < size) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // truncated
  }
}

}  // namespace

TApplication::TApplication() = default;

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  os::LoadFormatSettings();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  std::set_terminate(ReportUncaughtError);
}

HWND TApplication::Handle() {
  if (!window_) {
    auto window = std::make_unique<TApplicationWindow>();
    try {
      window->Create(Title());
    } catch (const rtl::Exception&) {
      return nullptr;  // the forms and boxes then go without an owner
    }
    // Kept only once created: after a failure window_ stays null and the next call tries again.
    window_ = std::move(window);
  }
  return window_->Handle();
}

HWND TApplication::BoxOwner() {
  const HWND owner = Handle();
  if (window_) window_->StandAtWorkAreaCentre();
  return owner;
}

void TApplication::SetMainForm(TForm& form) {
  mainForm_ = &form;
  form.mainFormOf_ = this;
  if (window_) window_->SetMainForm(form);
}

void TApplication::MainFormSized(WPARAM sizeType) {
  if (window_) window_->MainFormSized(sizeType);
}

void TApplication::MainFormMinimizing() {
  if (window_) window_->MainFormMinimizing();
}

void TApplication::Run() {
  if (mainForm_ == nullptr) return;
  mainForm_->Show(StartupShowCommand());
  MSG msg;
  // The loop ends on WM_QUIT (0) and also on an error (-1).
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Typing and clicking change what the main form shows: its thumbnail is out of date.
    const bool input = (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                       (msg.message > WM_MOUSEMOVE && msg.message <= WM_MOUSELAST);
    if (input && window_) window_->MainFormChanged();
    if (TForm::DialogKey(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

const std::u16string& TApplication::Title() {
  // The flag, not an empty title_, marks the work as done, so even an empty title is worked out
  // once.
  if (!titleKnown_) {
    title_ = rtl::ApplicationTitle(ExecutablePath(), LowerCase);
    titleKnown_ = true;
  }
  return title_;
}

void TApplication::ShowException(std::string_view message) {
  const std::string text = rtl::ExceptionBoxText(message, os::SystemCodePage());
  ShowMessageBox(BoxOwner(), ToWide(text), Title(), MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException() noexcept {
  try {
    ShowException(CurrentExceptionMessage());
  } catch (...) {
    // Nothing more can be shown.
  }
}

int StartupShowCommand() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  // wShowWindow has a meaning only when this flag is set. Other requests, SW_HIDE among them, end
  // as a normal window.
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) != 0) {
    if (startup.wShowWindow == SW_SHOWMAXIMIZED) return SW_SHOWMAXIMIZED;
    if (startup.wShowWindow == SW_SHOWMINNOACTIVE) return SW_SHOWMINNOACTIVE;
  }
  return SW_SHOWNORMAL;
}

}  // namespace toolkit
