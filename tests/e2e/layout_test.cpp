// The main window at rest: started with no arguments, it shows its designed layout at 96 ppi.
#include <gtest/gtest.h>

#include "support/Expectations.h"
#include "support/RemoteTabControl.h"
#include "support/TextMeasure.h"
#include "support/WindowQuery.h"

namespace e2e {
namespace {

// Used both to measure label1 and to check its caption, so the trailing space counts towards the
// expected width.
constexpr char kLabel1Text[] = "Command Line Parameters: ";

// Joins a fixed corner to a size measured at run time, for a control whose extent depends on its
// text and font.
Geometry Outer(long left, long top, SIZE size) { return {left, top, size.cx, size.cy}; }

TEST(LayoutAtRest, WindowHasItsDesignedPlaceSizeAndCaption) {
  QuenlithRun run("");
  ASSERT_SHOWN(run);
  HWND window = run.View().window;
  // This is the outer size. The controls need a client area of 697 by 377, so 39 pixels of width
  // and 42 of height remain for frame and caption before a scroll bar would be called for.
  EXPECT_EQ(GeometryOf(window), (Geometry{341, 179, 736, 419}));
  EXPECT_EQ(TextOf(window), "Quenlith");
  EXPECT_FALSE(IsZoomed(window));
  EXPECT_FALSE(IsIconic(window));
  EXPECT_FALSE(HasStyle(window, WS_HSCROLL)) << "client area " << ClientSizeOf(window).cx;
  EXPECT_FALSE(HasStyle(window, WS_VSCROLL)) << "client area " << ClientSizeOf(window).cy;
  EXPECT_TRUE(HasStyle(window, WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

TEST(LayoutAtRest, ControlsHaveTheirDesignedPlaces) {
  QuenlithRun run("");
  ASSERT_SHOWN(run);
  const MainWindowView& view = run.View();
  EXPECT_EQ(GeometryOf(view.label1), Outer(16, 16, TextExtent(kLabel1Text, Ampersand::Accelerator)));
  // Only the corner and the width are compared for this label; its height is left open.
  EXPECT_EQ(GeometryOf(view.lblCmdLine).left, 16);
  EXPECT_EQ(GeometryOf(view.lblCmdLine).top, 32);
  EXPECT_EQ(GeometryOf(view.lblCmdLine).width, 0) << "an empty parameter line shrinks the label to nothing";
  EXPECT_EQ(GeometryOf(view.pgc), (Geometry{8, 72, 689, 305}));

  // Each memo fills the page area of the page control, in the control's own client coordinates.
  const RECT pageArea = PageArea(view.pgc);
  // memDAT is measured although its page is hidden at the start, because GetWindowRect also works
  // for a window that is not visible.
  for (HWND memo : {view.memXML, view.memDAT}) {
    RECT rect{};
    GetWindowRect(memo, &rect);
    // GetWindowRect answers in screen coordinates. The RECT is passed as its two corner points,
    // hence the count of 2, and comes back relative to pgc, as pageArea is.
    MapWindowPoints(HWND_DESKTOP, view.pgc, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(GeometryOf(rect), GeometryOf(pageArea));
  }
  // 8 less than the 689 of the page control. The height is checked only through the memos matching
  // the page area, not as a number.
  EXPECT_EQ(GeometryOf(pageArea).width, 681);
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

TEST(LayoutAtRest, NothingLoadedShowsTheInitialTexts) {
  QuenlithRun run("");
  ASSERT_SHOWN(run);
  const MainWindowView& view = run.View();
  EXPECT_EQ(TextOf(view.label1), kLabel1Text);
  EXPECT_EQ(TextOf(view.lblCmdLine), "");
  // The two captions differ in length, nine hyphens and seven, so swapped pages would be noticed.
  EXPECT_EQ(PageCaptions(view), (std::vector<std::string>{"---------", "-------"}));
  EXPECT_EQ(SelectedTab(view.pgc), 0);
  // A memo with nothing loaded holds one line break rather than an empty text.
  EXPECT_EQ(TextOf(view.memXML), "\r\n");
  EXPECT_EQ(TextOf(view.memDAT), "\r\n");
  // IsWindowVisible also takes the parents into account, so a memo counts as hidden when the page
  // around it is hidden.
  EXPECT_TRUE(IsWindowVisible(view.memXML));
  EXPECT_FALSE(IsWindowVisible(view.memDAT));
  EXPECT_NO_BOX(run);
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

TEST(LayoutAtRest, MemosWrapLinesAndScrollVertically) {
  QuenlithRun run("");
  ASSERT_SHOWN(run);
  for (HWND memo : {run.View().memXML, run.View().memDAT}) {
    EXPECT_TRUE(HasStyle(memo, ES_MULTILINE | WS_VSCROLL));
    EXPECT_FALSE(HasStyle(memo, WS_HSCROLL));
    // A multiline edit control wraps its lines only while it has neither this style nor
    // WS_HSCROLL.
    EXPECT_FALSE(HasStyle(memo, ES_AUTOHSCROLL)) << "lines are wrapped at the memo's width";
    EXPECT_FALSE(HasStyle(memo, ES_READONLY));
    EXPECT_TRUE(HasStyle(memo, ES_WANTRETURN));
  }
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

TEST(LayoutAtRest, ClickingTheSecondTabShowsItsPage) {
  QuenlithRun run("");
  ASSERT_SHOWN(run);
  const MainWindowView& view = run.View();
  const RECT tab = TabItemRect(view.pgc, 1);
  // The middle of the tab in pgc's client coordinates, as mouse messages carry them: x in the low
  // word, y in the high word.
  const LPARAM point = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  // Posted straight to the control, so the click needs neither the foreground nor the real mouse
  // pointer. PostMessageA returns before the program has handled anything, which is why the result
  // is polled for below.
  PostMessageA(view.pgc, WM_LBUTTONDOWN, MK_LBUTTON, point);
  PostMessageA(view.pgc, WM_LBUTTONUP, 0, point);
  // Both conditions are awaited together, so a moment in which both memos or neither is visible
  // does not end the wait.
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(view.memDAT) && !IsWindowVisible(view.memXML); },
                        Milliseconds(5000)));
  EXPECT_EQ(SelectedTab(view.pgc), 1);
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// The window scrolls instead of moving its controls when its client area is smaller than the
// controls need: 697 wide (right edge of pgc), 377 high (its bottom edge).
struct ScrollRow {
  const char* name;
  SIZE client;  // asked for, scroll bars not counted
  bool horizontal;
  bool vertical;
};

class ScrollBarsByClientSize : public testing::TestWithParam<ScrollRow> {};

TEST_P(ScrollBarsByClientSize, ShowsTheBarsThatTheControlsNeed) {
  const ScrollRow& row = GetParam();
  QuenlithRun run("");
  ASSERT_SHOWN(run);
  HWND window = run.View().window;
  RECT outer{};
  GetWindowRect(window, &outer);
  const SIZE client = ClientSizeOf(window);
  // Measured at rest, when no scroll bars are shown; a visible bar would be missing from the
  // client area and be counted as frame here.
  const int frameWidth = outer.right - outer.left - client.cx;
  const int frameHeight = outer.bottom - outer.top - client.cy;
  // SetWindowPos takes the outer size, so the frame is added to the client size asked for.
  // SWP_NOMOVE makes it ignore the two zeros given as the position.
  SetWindowPos(window, nullptr, 0, 0, row.client.cx + frameWidth, row.client.cy + frameHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The program lays itself out in its own process, so the styles are read only once it answers
  // and has painted at the new size.
  ASSERT_TRUE(WaitUntil([&] { return Answers(window) && IsFullyPainted(window); }, Milliseconds(5000)));
  EXPECT_EQ(HasStyle(window, WS_HSCROLL), row.horizontal);
  EXPECT_EQ(HasStyle(window, WS_VSCROLL), row.vertical);
  EXPECT_EQ(GeometryOf(run.View().pgc), (Geometry{8, 72, 689, 305})) << "controls keep their size";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// A scroll bar takes its thickness from the other dimension of the client area. The rows that
// expect a single bar therefore leave slack there: 450 is well above 377, and 800 well above 697.
// With 696 by 377, the horizontal bar would cut into the needed height and call for the vertical
// one too.
INSTANTIATE_TEST_SUITE_P(Rows, ScrollBarsByClientSize,
                         testing::Values(ScrollRow{"ExactlyEnough", {697, 377}, false, false},
                                         ScrollRow{"OneColumnTooNarrow", {696, 450}, true, false},
                                         ScrollRow{"OneRowTooLow", {800, 376}, false, true},
                                         ScrollRow{"BothTooSmall", {600, 300}, true, true}),
                         RowName());

}  // namespace
}  // namespace e2e
