// The program's one taskbar entry is its application window: it carries the application title
// (taken from the executable's name), owns the main window, whose own caption stays
// "Quenlith", and owns the message boxes. No taskbar is drawn under Wine, so the entries are
// judged as a taskbar judges windows. What the taskbar and the window switcher do to the entry
// reaches the main window: the taskbar sends the entry the system commands of its buttons and
// menu, the switcher (Alt+Tab) calls SwitchToThisWindow.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/Keyboard.h"
#include "support/WindowQuery.h"

namespace e2e {
namespace {

// Quenlith.exe copied into the folder under the given name; returns the copy's path.
std::string CopyOfQuenlith(const CaseFolder& folder, const char* name) {
  const std::string copy = folder.PathOf(name);
  if (!CopyFileA(QuenlithExe().c_str(), copy.c_str(), TRUE)) throw std::runtime_error("cannot copy to " + copy);
  return copy;
}

std::string Describe(const std::vector<HWND>& windows) {
  std::string text = std::to_string(windows.size()) + " taskbar entries:";
  for (HWND window : windows) text += " \"" + TextOf(window) + "\" (" + ClassOf(window) + ")";
  return text;
}

// The run's one taskbar entry; null (and a failure) when there is not exactly one.
HWND OneTaskbarEntry(const QuenlithRun& run) {
  const std::vector<HWND> entries = TaskbarEntries(run.Process().Id());
  EXPECT_EQ(entries.size(), 1u) << Describe(entries);
  return entries.size() == 1 ? entries[0] : nullptr;
}

struct TitleRow {
  const char* name;
  const char* executable;
  const char* title;
  friend std::ostream& operator<<(std::ostream& out, const TitleRow& row) { return out << row.name; }
};

class TaskbarEntry : public testing::TestWithParam<TitleRow> {};

TEST_P(TaskbarEntry, IsTheApplicationWindowWithTheApplicationTitle) {
  CaseFolder folder;
  RunOptions options;
  options.executable = CopyOfQuenlith(folder, GetParam().executable);
  QuenlithRun run("", options);
  ASSERT_SHOWN(run);
  const HWND entry = OneTaskbarEntry(run);
  ASSERT_NE(entry, nullptr);
  const HWND main = run.View().window;
  EXPECT_EQ(TextOf(entry), GetParam().title);
  EXPECT_EQ(TextOf(main), "Quenlith");
  EXPECT_EQ(GetWindow(main, GW_OWNER), entry);
  EXPECT_FALSE(IsOnTheScreen(entry)) << "nothing of the application window is seen";
  std::cout << GetParam().executable << ": " << Describe(TaskbarEntries(run.Process().Id())) << ", main window \""
            << TextOf(main) << "\" owned by the entry\n";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, TaskbarEntry,
                         testing::Values(TitleRow{"UpperCaseName", "VIEWER.EXE", "Viewer"},
                                         TitleRow{"NameWithTwoFullStops", "data.view.exe", "data"}),
                         RowName());

// Both boxes that can come before the window belong to the entry, so they need no entry of
// their own; they are centred on the screen.
struct BoxRow {
  const char* name;
  const char* descriptorName;  // of a descriptor that fails the checks, or "*.xml" that cannot be shown
  const char* caption;
  friend std::ostream& operator<<(std::ostream& out, const BoxRow& row) { return out << row.name; }
};

class TaskbarEntryBox : public testing::TestWithParam<BoxRow> {};

TEST_P(TaskbarEntryBox, IsOwnedByTheEntryAndCentredOnTheScreen) {
  CaseFolder folder;
  folder.Write("run.xml", "<generalcourse/>");
  RunOptions options;
  options.executable = CopyOfQuenlith(folder, "VIEWER.EXE");
  QuenlithRun run(folder.PathOf(GetParam().descriptorName), options);
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  const MessageBoxContent& box = run.Boxes()[0].content;
  EXPECT_EQ(box.caption, GetParam().caption);
  const HWND entry = OneTaskbarEntry(run);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(box.owner, entry);
  EXPECT_NEAR((box.rect.left + box.rect.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((box.rect.top + box.rect.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, TaskbarEntryBox,
                         testing::Values(BoxRow{"ErrorBox", "run.xml", "Error"},
                                         BoxRow{"ExceptionBox", "*.xml", "Viewer"}),
                         RowName());

TEST(TaskbarEntryClose, EndsTheProgramWithStatus0) {
  QuenlithRun run("");
  ASSERT_SHOWN(run);
  const HWND entry = OneTaskbarEntry(run);
  ASSERT_NE(entry, nullptr);
  PostMessageA(entry, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(run.Process().WaitForExit(Milliseconds(10000)), std::optional<DWORD>(0));
}

// Whether the process has loaded the module of that name (such as "dwmapi.dll").
bool HasLoaded(const ChildProcess& process, const char* name) {
  std::vector<HMODULE> modules(256);
  DWORD bytes = 0;
  if (!EnumProcessModules(process.Handle(), modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                          &bytes)) {
    throw std::runtime_error("cannot list the modules of the process");
  }
  modules.resize(std::min<size_t>(modules.size(), bytes / sizeof(HMODULE)));
  for (HMODULE module : modules) {
    char base[MAX_PATH] = "";
    if (GetModuleBaseNameA(process.Handle(), module, base, sizeof base) != 0 && lstrcmpiA(base, name) == 0) return true;
  }
  return false;
}

// The thumbnail is offered to the window manager once the taskbar says that it has made the
// entry, and not before: the program's start does none of its work (no taskbar is drawn under
// Wine, so none says so until the test does).
TEST(TaskbarEntryThumbnail, IsOfferedOnceTheTaskbarHasMadeTheEntry) {
  QuenlithRun run("");
  ASSERT_SHOWN(run);
  const HWND entry = OneTaskbarEntry(run);
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(HasLoaded(run.Process(), "dwmapi.dll")) << "the window manager's library is loaded at start";
  SendMessageA(entry, RegisterWindowMessageA("TaskbarButtonCreated"), 0, 0);
  EXPECT_TRUE(HasLoaded(run.Process(), "dwmapi.dll")) << "the thumbnail was not offered to the window manager";
  SendMessageA(entry, WM_DWMSENDICONICTHUMBNAIL, 0, MAKELPARAM(200, 120));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// The main window and the entry, minimised or not together, the entry never seen.
testing::AssertionResult BothIconic(HWND main, HWND entry, bool iconic) {
  if (!WaitUntil([&] { return (IsIconic(main) != 0) == iconic && (IsIconic(entry) != 0) == iconic; },
                 Milliseconds(5000))) {
    return testing::AssertionFailure() << "main window iconic " << (IsIconic(main) != 0) << ", entry iconic "
                                       << (IsIconic(entry) != 0) << ", both should be " << iconic;
  }
  if (IsOnTheScreen(entry)) return testing::AssertionFailure() << "the application window shows on the screen";
  return testing::AssertionSuccess();
}

// The window stands at its designed place once it has settled there (a window that is
// restored leaves its minimised state a moment before its minimised place).
testing::AssertionResult AtTheDesignedPlace(HWND window) {
  const Geometry designed{341, 179, 736, 419};
  if (WaitUntil([&] { return GeometryOf(window) == designed; }, Milliseconds(5000))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the window stands at " << GeometryOf(window) << ", not at " << designed;
}

// The main window is active in front and its focus is where it was.
testing::AssertionResult ActiveWithFocusOn(const QuenlithRun& run, HWND focus) {
  const HWND main = run.View().window;
  if (!WaitUntil([&] { return GetForegroundWindow() == main && FocusOf(run.Process().MainThreadId()) == focus; },
                 Milliseconds(5000))) {
    return testing::AssertionFailure() << "foreground " << GetForegroundWindow() << " (main window " << main
                                       << "), focus " << FocusOf(run.Process().MainThreadId()) << " (expected "
                                       << focus << ")";
  }
  return testing::AssertionSuccess();
}

// Minimised by its own title bar button or by a click on the active entry, the window comes
// back from the entry (a click on a minimised entry) at its place, active, the focus kept.
struct MinimiseRow {
  const char* name;
  bool byEntry;
  friend std::ostream& operator<<(std::ostream& out, const MinimiseRow& row) { return out << row.name; }
};

// A run in front with the focus in memXML, and its taskbar entry.
class ForegroundTaskbar : public testing::Test {
 protected:
  void SetUp() override {
    run_ = std::make_unique<QuenlithRun>("");
    ASSERT_SHOWN(*run_);
    entry_ = OneTaskbarEntry(*run_);
    ASSERT_NE(entry_, nullptr);
    ASSERT_TRUE(TabIntoFirstMemo(*run_));
  }

  std::unique_ptr<QuenlithRun> run_;
  HWND entry_ = nullptr;
};

class ForegroundTaskbarMinimise : public ForegroundTaskbar, public testing::WithParamInterface<MinimiseRow> {};

TEST_P(ForegroundTaskbarMinimise, MinimisesBothAndTheEntryRestoresTheWindow) {
  const MainWindowView& view = run_->View();
  PostMessageA(GetParam().byEntry ? entry_ : view.window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(BothIconic(view.window, entry_, true));
  PostMessageA(entry_, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(BothIconic(view.window, entry_, false));
  EXPECT_TRUE(AtTheDesignedPlace(view.window));
  EXPECT_TRUE(ActiveWithFocusOn(*run_, view.memXML));
  EXPECT_CLOSES_WITH_STATUS_0(*run_);
}

INSTANTIATE_TEST_SUITE_P(Rows, ForegroundTaskbarMinimise,
                         testing::Values(MinimiseRow{"ByTheTitleBar", false}, MinimiseRow{"ByTheEntry", true}),
                         RowName());

// The state that the start request gave comes back from the entry: maximised (after a
// minimise by the title bar) or normal at the designed place (after a minimised start).
struct StartRow {
  const char* name;
  WORD show;
  bool maximised;
  friend std::ostream& operator<<(std::ostream& out, const StartRow& row) { return out << row.name; }
};

class ForegroundTaskbarStart : public testing::TestWithParam<StartRow> {};

TEST_P(ForegroundTaskbarStart, TheEntryRestoresTheWindowInItsState) {
  RunOptions options;
  options.show = GetParam().show;
  QuenlithRun run("", options);
  ASSERT_SHOWN(run);
  const HWND entry = OneTaskbarEntry(run);
  ASSERT_NE(entry, nullptr);
  const HWND main = run.View().window;
  if (!IsIconic(main)) PostMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(BothIconic(main, entry, true));
  PostMessageA(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(BothIconic(main, entry, false));
  // A restored window leaves its minimised state a moment before it is maximised again.
  EXPECT_TRUE(WaitUntil([&] { return (IsZoomed(main) != 0) == GetParam().maximised; }, Milliseconds(5000)))
      << "maximised " << (IsZoomed(main) != 0);
  if (!GetParam().maximised) {
    EXPECT_TRUE(AtTheDesignedPlace(main));
  }
  EXPECT_TRUE(ActiveWithFocusOn(run, run.View().pgc));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, ForegroundTaskbarStart,
                         testing::Values(StartRow{"Maximised", SW_SHOWMAXIMIZED, true},
                                         StartRow{"MinimisedWithoutActivation", SW_SHOWMINNOACTIVE, false}),
                         RowName());

// A window of the test's own, to take the foreground away from the program.
class OtherWindow {
 public:
  OtherWindow()
      : window_(CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 200, 100, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr)) {}
  ~OtherWindow() { DestroyWindow(window_); }
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;
  HWND Handle() const { return window_; }

 private:
  HWND window_;
};

// Alt+Tab to the entry, from another program's window or while minimised.
TEST_F(ForegroundTaskbar, SwitchingToTheEntryActivatesTheWindowWithItsFocus) {
  const MainWindowView& view = run_->View();
  const OtherWindow other;
  SetForegroundWindow(other.Handle());
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other.Handle(); }, Milliseconds(5000)));
  SwitchToThisWindow(entry_, TRUE);
  EXPECT_TRUE(ActiveWithFocusOn(*run_, view.memXML));

  PostMessageA(view.window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(BothIconic(view.window, entry_, true));
  SwitchToThisWindow(entry_, TRUE);
  ASSERT_TRUE(BothIconic(view.window, entry_, false));
  EXPECT_TRUE(ActiveWithFocusOn(*run_, view.memXML));
  EXPECT_CLOSES_WITH_STATUS_0(*run_);
}

}  // namespace
}  // namespace e2e
