// Page switching by keyboard, typed for real (SendInput, modifiers held as a user holds them):
// Ctrl+Tab and Ctrl+PageDown show the next page, Ctrl+Shift+Tab and Ctrl+PageUp the previous
// one, wrapping around, with the focus on the page control or in the shown memo; Tab,
// Shift+Tab, Return and the tab control's arrow keys keep their meaning. The keys go to the
// foreground window, so these suites run alone ("Foreground").
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/Keyboard.h"
#include "support/RemoteTabControl.h"
#include "support/WindowQuery.h"

namespace e2e {
namespace {

// The page with the given index is shown and the focus is on the given window.
testing::AssertionResult Shows(const QuenlithRun& run, int page, HWND focus) {
  const MainWindowView& view = run.View();
  const HWND shownMemo = page == 0 ? view.memXML : view.memDAT;
  const HWND hiddenMemo = page == 0 ? view.memDAT : view.memXML;
  const bool reached = WaitUntil(
      [&] {
        return SelectedTab(view.pgc) == page && IsWindowVisible(shownMemo) && !IsWindowVisible(hiddenMemo) &&
               FocusOf(run.Process().MainThreadId()) == focus;
      },
      Milliseconds(5000));
  if (reached) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "tab " << SelectedTab(view.pgc) << " selected, memXML "
                                     << (IsWindowVisible(view.memXML) ? "shown" : "hidden") << ", focus "
                                     << FocusOf(run.Process().MainThreadId()) << "; expected page " << page
                                     << " and focus " << focus << " (pgc " << view.pgc << ")";
}

// Brings the window to the front with the focus on the page control, where it starts.
testing::AssertionResult Activate(const QuenlithRun& run) {
  SetForegroundWindow(run.View().window);
  if (!WaitUntil([&] { return GetForegroundWindow() == run.View().window; }, Milliseconds(5000))) {
    return testing::AssertionFailure() << "the window did not come to the front";
  }
  return Shows(run, 0, run.View().pgc);
}

struct PageKeyRow {
  const char* name;
  UINT key;
  std::vector<UINT> modifiers;
  friend std::ostream& operator<<(std::ostream& out, const PageKeyRow& row) { return out << row.name; }
};

class ForegroundPageKeys : public testing::TestWithParam<PageKeyRow> {};

// With two pages, the next and the previous page are the same one: each press changes the
// page, the second one wrapping around. A focus in the memo whose page goes moves to the page
// control, as after a click on a tab.
TEST_P(ForegroundPageKeys, ChangeThePageFromThePageControlAndFromTheMemo) {
  QuenlithRun run("");
  ASSERT_SHOWN(run);
  ASSERT_TRUE(Activate(run));
  const MainWindowView& view = run.View();
  const PageKeyRow& row = GetParam();

  ASSERT_TRUE(TypeKey(row.key, row.modifiers));
  ASSERT_TRUE(Shows(run, 1, view.pgc)) << "pressed on the page control";
  ASSERT_TRUE(TypeKey(VK_TAB));
  ASSERT_TRUE(Shows(run, 1, view.memDAT));
  ASSERT_TRUE(TypeKey(row.key, row.modifiers));
  ASSERT_TRUE(Shows(run, 0, view.pgc)) << "pressed in memDAT";
  ASSERT_TRUE(TypeKey(VK_TAB));
  ASSERT_TRUE(Shows(run, 0, view.memXML));
  ASSERT_TRUE(TypeKey(row.key, row.modifiers));
  ASSERT_TRUE(Shows(run, 1, view.pgc)) << "pressed in memXML";
  EXPECT_EQ(TextOf(view.memXML), "\r\n") << "the key typed nothing into the memo";
  EXPECT_EQ(TextOf(view.memDAT), "\r\n") << "the key typed nothing into the memo";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, ForegroundPageKeys,
                         testing::Values(PageKeyRow{"CtrlTab", VK_TAB, {VK_CONTROL}},
                                         PageKeyRow{"CtrlShiftTab", VK_TAB, {VK_CONTROL, VK_SHIFT}},
                                         PageKeyRow{"CtrlPageDown", VK_NEXT, {VK_CONTROL}},
                                         PageKeyRow{"CtrlPageUp", VK_PRIOR, {VK_CONTROL}}),
                         RowName());

TEST(ForegroundOtherKeys, KeepTheirMeaning) {
  QuenlithRun run("");
  ASSERT_SHOWN(run);
  ASSERT_TRUE(Activate(run));
  const MainWindowView& view = run.View();

  // The tab control's own arrow keys.
  ASSERT_TRUE(TypeKey(VK_RIGHT));
  ASSERT_TRUE(Shows(run, 1, view.pgc));
  ASSERT_TRUE(TypeKey(VK_LEFT));
  ASSERT_TRUE(Shows(run, 0, view.pgc));
  // Tab into the shown memo, typing and Return into it, Shift+Tab back out.
  ASSERT_TRUE(TypeKey(VK_TAB));
  ASSERT_TRUE(Shows(run, 0, view.memXML));
  ASSERT_TRUE(TypeKey('X'));
  ASSERT_TRUE(TypeKey(VK_RETURN));
  EXPECT_TRUE(WaitUntil([&] { return TextOf(view.memXML) == "x\r\n\r\n"; }, Milliseconds(5000)))
      << "memo text \"" << TextOf(view.memXML) << "\"";
  ASSERT_TRUE(TypeKey(VK_TAB, {VK_SHIFT}));
  EXPECT_TRUE(Shows(run, 0, view.pgc));
  EXPECT_TRUE(IsWindowVisible(view.window)) << "Return does not close the window";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

}  // namespace
}  // namespace e2e
