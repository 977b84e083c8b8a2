// The toolkit's message boxes as the user meets them: the exception box of the creation step
// (and the window shown after it), the error box, and errors thrown inside a window procedure.
// A watcher thread reads each box while the test thread waits in it, then closes it.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "rtl/Exception.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/MessageBox.h"
#include "toolkit/WideText.h"

namespace {

constexpr int kBoxTextId = 0xFFFF;  // the static that holds a message box's text
constexpr int kBoxIconId = 1088;    // the static that holds its icon

enum class CloseBy { ClickOk, Enter, Escape };

struct SeenBox {
  bool found = false;
  std::u16string caption;
  std::u16string text;
  HICON icon = nullptr;
  std::vector<int> buttons;  // control IDs of the visible buttons
  bool okIsDefault = false;
  RECT rect{};
  HWND owner = nullptr;
  bool formWasVisible = false;  // whether the watched form was on the screen meanwhile
  bool formWasEnabled = false;  // whether it took input meanwhile
};

std::u16string WindowText(HWND window) {
  wchar_t buffer[1024] = {};
  GetWindowTextW(window, buffer, 1024);
  return reinterpret_cast<const char16_t*>(buffer);
}

HWND FindBox(DWORD thread) {
  HWND box = nullptr;
  EnumThreadWindows(
      thread,
      [](HWND window, LPARAM found) {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&box));
  return box;
}

// Waits on another thread for the next message box of the calling thread, reads it and closes
// it as asked, while the calling thread runs action (which shows the box and waits in it).
template <class Action>
SeenBox WatchBox(Action action, CloseBy close = CloseBy::ClickOk, HWND form = nullptr) {
  SeenBox seen;
  const DWORD thread = GetCurrentThreadId();
  std::thread watcher([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    HWND box = nullptr;
    while (box == nullptr && std::chrono::steady_clock::now() < deadline) {
      box = FindBox(thread);
      if (box == nullptr) Sleep(10);
    }
    if (box == nullptr) return;
    seen.found = true;
    seen.caption = WindowText(box);
    seen.text = WindowText(GetDlgItem(box, kBoxTextId));
    seen.icon = reinterpret_cast<HICON>(SendMessageW(GetDlgItem(box, kBoxIconId), STM_GETICON, 0, 0));
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[16] = {};
      GetClassNameW(child, name, 16);
      if (lstrcmpiW(name, L"Button") == 0 && IsWindowVisible(child)) seen.buttons.push_back(GetDlgCtrlID(child));
    }
    seen.okIsDefault = (GetWindowLongW(GetDlgItem(box, IDOK), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    GetWindowRect(box, &seen.rect);
    seen.owner = GetWindow(box, GW_OWNER);
    seen.formWasVisible = form != nullptr && IsWindowVisible(form);
    seen.formWasEnabled = form != nullptr && IsWindowEnabled(form);
    const HWND ok = GetDlgItem(box, IDOK);
    switch (close) {
      case CloseBy::ClickOk: SendMessageW(ok, BM_CLICK, 0, 0); break;
      case CloseBy::Enter: PostMessageW(ok, WM_KEYDOWN, VK_RETURN, 0); break;
      case CloseBy::Escape: PostMessageW(ok, WM_KEYDOWN, VK_ESCAPE, 0); break;
    }
  });
  action();
  watcher.join();
  return seen;
}

// A form with one label, whose creation handler sets the label and then fails.
class FailingForm : public toolkit::TForm {
 public:
  FailingForm();
  toolkit::TLabel lblState;
  static inline std::string failure;
};

constexpr toolkit::TLayoutRow kFailingRows[] = {
    {toolkit::Control<&FailingForm::lblState>, nullptr, 10, {16, 16, 100, 13}, "initial", toolkit::TAlign::None},
};
constexpr toolkit::TFormLayout kFailingLayout = {
    L"TFailingForm", "Failing", {100, 100, 400, 300}, L"MS Sans Serif", 11, 13, kFailingRows,
};

FailingForm::FailingForm() : TForm(kFailingLayout) {
  OnCreate = [this](toolkit::TForm&) {
    lblState.SetCaption("set before the error");
    throw rtl::Exception(failure);
  };
}

// The title that this test program's executable name, win_tests.exe, gives.
const std::u16string kTitle = u"win_tests";

struct ExceptionBoxCase {
  const char* name;
  const char* message;  // 8-bit, ANSI code page
  const char* shown;
  friend void PrintTo(const ExceptionBoxCase& row, std::ostream* out) { *out << row.name; }
};

class ExceptionBox : public testing::TestWithParam<ExceptionBoxCase> {};

TEST_P(ExceptionBox, ShowsTheFailureAndStartUpGoesOn) {
  FailingForm::failure = GetParam().message;
  toolkit::TApplication application;
  FailingForm* form = nullptr;
  const SeenBox box = WatchBox([&] { application.CreateForm(form); });

  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.caption, kTitle);
  EXPECT_EQ(box.text, toolkit::ToWide(GetParam().shown));
  EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_HAND));
  EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
  EXPECT_FALSE(box.formWasVisible);
  EXPECT_EQ(box.owner, application.Handle());

  // Creation went on: the form exists, keeps what the handler did, and becomes the main form.
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->Handle(), nullptr);
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  EXPECT_EQ(application.MainForm(), form);
  EXPECT_EQ(form->lblState.Text(), u"set before the error");

  // Running shows it; closing it ends the loop.
  std::atomic<bool> shown = false;
  std::thread closer([&] {
    for (int i = 0; i < 500 && !IsWindowVisible(form->Handle()); ++i) Sleep(10);
    shown = IsWindowVisible(form->Handle()) != 0;
    PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
  });
  application.Run();
  closer.join();
  EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ExceptionBox,
    testing::Values(ExceptionBoxCase{"ThreeLetters", "abc", "abc."},
                    ExceptionBoxCase{"EndsInFullStop", "Disk full.", "Disk full."},
                    ExceptionBoxCase{"EndsInClosingParenthesis", "Cannot open (locked)", "Cannot open (locked)"},
                    ExceptionBoxCase{"EndsInDoubleQuote", "File \"x\"", "File \"x\""},
                    ExceptionBoxCase{"EndsInQuestionMark", "Why?", "Why?."},
                    ExceptionBoxCase{"EndsInCharacterFrom128Up", "Caf\xE9", "Caf\xE9."},
                    ExceptionBoxCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<ExceptionBoxCase>& info) { return info.param.name; });

TEST(ErrorBox, ShowsCaptionIconTextAndOneDefaultOkButtonCentredOnTheScreen) {
  const SeenBox box = WatchBox([] { toolkit::MessageDlgError("File: C:\\out\\run.xml\r\nNo Data"); });
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.caption, u"Error");
  EXPECT_EQ(box.text, u"File: C:\\out\\run.xml\r\nNo Data");
  EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_ERROR));
  EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
  EXPECT_TRUE(box.okIsDefault);
  EXPECT_EQ(box.owner, toolkit::Application.Handle());

  MONITORINFO monitor{sizeof monitor};
  GetMonitorInfoW(MonitorFromRect(&box.rect, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  EXPECT_NEAR((box.rect.left + box.rect.right) / 2, (work.left + work.right) / 2, 1);
  EXPECT_NEAR((box.rect.top + box.rect.bottom) / 2, (work.top + work.bottom) / 2, 1);
}

TEST(ErrorBox, TextIsConvertedFromTheAnsiCodePage) {
  const SeenBox box = WatchBox([] { toolkit::MessageDlgError("Caf\xE9"); });
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text, toolkit::ToWide("Caf\xE9"));
}

class ErrorBoxClosing : public testing::TestWithParam<CloseBy> {};

TEST_P(ErrorBoxClosing, ReturnsWhenTheUserClosesTheBox) {
  bool returned = false;
  const SeenBox box = WatchBox(
      [&] {
        toolkit::MessageDlgError("x");
        returned = true;
      },
      GetParam());
  EXPECT_TRUE(box.found);
  EXPECT_TRUE(returned);
}

INSTANTIATE_TEST_SUITE_P(Ways, ErrorBoxClosing, testing::Values(CloseBy::ClickOk, CloseBy::Enter, CloseBy::Escape),
                         [](const testing::TestParamInfo<CloseBy>& info) {
                           switch (info.param) {
                             case CloseBy::ClickOk: return "ClickOk";
                             case CloseBy::Enter: return "Enter";
                             default: return "Escape";
                           }
                         });

// A form whose window procedure fails on WM_APP.
class ThrowingForm : public toolkit::TForm {
 public:
  ThrowingForm();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_APP) throw rtl::Exception("Handler failed");
    return TForm::WindowProc(message, wParam, lParam);
  }
};

constexpr toolkit::TFormLayout kThrowingLayout = {
    L"TThrowingForm", "Throwing", {100, 100, 300, 200}, L"MS Sans Serif", 11, 13, {},
};

ThrowingForm::ThrowingForm() : TForm(kThrowingLayout) {}

TEST(WindowProcedure, AnErrorIsShownAndDoesNotLeaveTheWindowProcedure) {
  toolkit::TApplication application;
  ThrowingForm* form = nullptr;
  application.CreateForm(form);
  LRESULT result = -1;
  const SeenBox box = WatchBox([&] { result = SendMessageW(form->Handle(), WM_APP, 0, 0); });
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.caption, kTitle);
  EXPECT_EQ(box.text, u"Handler failed.");
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(IsWindow(form->Handle()));
}

// The box is modal for every window of the thread, not only for its owner.
TEST(ErrorBox, DisablesTheThreadsOtherWindowsWhileItIsUp) {
  toolkit::TApplication application;
  ThrowingForm* form = nullptr;
  application.CreateForm(form);
  ShowWindow(form->Handle(), SW_SHOWNOACTIVATE);
  const SeenBox box = WatchBox([] { toolkit::MessageDlgError("x"); }, CloseBy::ClickOk, form->Handle());
  ASSERT_TRUE(box.found);
  EXPECT_TRUE(box.formWasVisible);
  EXPECT_FALSE(box.formWasEnabled);
  EXPECT_TRUE(IsWindowEnabled(form->Handle())) << "enabled again once the box is closed";
}

// The window that was active before the box is active again once it is closed.
TEST(ForegroundErrorBox, GivesTheActivationBackWhenClosed) {
  toolkit::TApplication application;
  ThrowingForm* form = nullptr;
  application.CreateForm(form);
  ShowWindow(form->Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form->Handle());
  ASSERT_EQ(GetActiveWindow(), form->Handle());
  const SeenBox box = WatchBox([] { toolkit::MessageDlgError("x"); });
  ASSERT_TRUE(box.found);
  EXPECT_EQ(GetActiveWindow(), form->Handle());
}

}  // namespace
