#include "toolkit/MessageBox.h"

#include <vector>

#include "toolkit/Application.h"
#include "toolkit/WideText.h"

namespace toolkit {

namespace {

// Disables the enabled windows of the calling thread but one for its lifetime. The system
// disables only a box's owner; the thread's other windows must not take input meanwhile
// either. The window that was active comes back: a closing box activates its owner while the
// others are still disabled.
class TThreadWindowsDisabled {
 public:
  explicit TThreadWindowsDisabled(HWND except) : except_(except), active_(GetActiveWindow()) {
    EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(this));
  }
  ~TThreadWindowsDisabled() {
    for (HWND window : disabled_) EnableWindow(window, TRUE);
    if (active_ != nullptr && GetActiveWindow() != active_ && IsWindowVisible(active_) && IsWindowEnabled(active_)) {
      SetActiveWindow(active_);
    }
  }
  TThreadWindowsDisabled(const TThreadWindowsDisabled&) = delete;
  TThreadWindowsDisabled& operator=(const TThreadWindowsDisabled&) = delete;

 private:
  static BOOL CALLBACK DisableOne(HWND window, LPARAM self) {
    auto& state = *reinterpret_cast<TThreadWindowsDisabled*>(self);
    if (window != state.except_ && IsWindowEnabled(window)) {
      state.disabled_.push_back(window);
      EnableWindow(window, FALSE);
    }
    return TRUE;
  }

  HWND except_;
  HWND active_;
  std::vector<HWND> disabled_;
};

}  // namespace

int ShowMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) {
  // The system centres the box on the screen's work area, or (on some systems) on its owner,
  // which for the application's boxes stands at the work area's centre.
  const TThreadWindowsDisabled others(owner);
  return MessageBoxW(owner, WidePtr(text), WidePtr(caption), type);
}

void MessageDlgError(std::string_view text) {
  ShowMessageBox(Application.BoxOwner(), ToWide(text), u"Error", MB_OK | MB_ICONERROR);
}

}  // namespace toolkit
