// The show request of the starting process (STARTUPINFO.wShowWindow) decides how the window
// is first shown; the controls keep their designed places in every state.
#include <gtest/gtest.h>

#include <ostream>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/WindowQuery.h"

namespace e2e {
namespace {

// Normal means neither zoomed nor iconic: each row is checked against both window queries.
enum class State { Normal, Maximised, Minimised };

struct ShowRow {
  const char* name;
  // Handed unchanged to the run options. An empty value stands for a start without any show
  // request, which is a case of its own beside SW_SHOWNORMAL.
  std::optional<WORD> request;
  State state;
  // GoogleTest prints the parameter of a failed case through this operator; without it the row
  // would appear as raw bytes.
  friend std::ostream& operator<<(std::ostream& out, const ShowRow& row) { return out << row.name; }
};

class ShowRequest : public testing::TestWithParam<ShowRow> {};

TEST_P(ShowRequest, DecidesTheFirstState) {
  const ShowRow& row = GetParam();
  RunOptions options;
  options.show = row.request;
  QuenlithRun run("", options);
  ASSERT_SHOWN(run);
  HWND window = run.View().window;
  // Both queries run for every row, so a normal row fails if the window is either maximised or
  // minimised.
  EXPECT_EQ(IsZoomed(window) != 0, row.state == State::Maximised);
  EXPECT_EQ(IsIconic(window) != 0, row.state == State::Minimised);
  if (row.state == State::Normal) {
    // The outer rectangle is compared in the normal state alone, since maximising or minimising
    // gives the window another one.
    EXPECT_EQ(GeometryOf(window), (Geometry{341, 179, 736, 419}));
  }
  if (row.state == State::Maximised) {
    const SIZE client = ClientSizeOf(window);
    // A lower bound, not an exact size: on a screen 1024 pixels wide, a client width of 1008 or
    // more passes.
    EXPECT_GE(client.cx, GetSystemMetrics(SM_CXSCREEN) - 16) << "maximised over the screen";
    EXPECT_FALSE(HasStyle(window, WS_HSCROLL));
    EXPECT_FALSE(HasStyle(window, WS_VSCROLL));
  }
  // Stands outside the state branches, so the same four numbers must hold in a maximised and a
  // minimised window too.
  EXPECT_EQ(GeometryOf(run.View().pgc), (Geometry{8, 72, 689, 305}));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShowRequest,
                         testing::Values(ShowRow{"NoRequest", std::nullopt, State::Normal},
                                         ShowRow{"Normal", WORD{SW_SHOWNORMAL}, State::Normal},
                                         ShowRow{"Default", WORD{SW_SHOWDEFAULT}, State::Normal},
                                         ShowRow{"Maximised", WORD{SW_SHOWMAXIMIZED}, State::Maximised},
                                         ShowRow{"MinimisedWithoutActivation", WORD{SW_SHOWMINNOACTIVE},
                                                 State::Minimised}),
                         RowName());

// Boxes come before the window, and the window still comes and closes normally after them.
TEST(ExitStatus, IsZeroAfterAnErrorBox) {
  CaseFolder folder;
  const std::string path = folder.Write("run.xml", "<course/>");
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  // Looks at the moment the box was up, not at the end of the run, where the window has been shown
  // in any case.
  EXPECT_FALSE(run.Boxes()[0].mainWindowWasShown);
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

TEST(ExitStatus, IsZeroAfterAnExceptionBox) {
  CaseFolder folder;
  folder.Write("run.xml", "<course/>");
  // The argument is a pattern, not a name. A directory search would match run.xml by it, but
  // Windows allows no asterisk in a file name, so nothing can be opened under it.
  QuenlithRun run(folder.PathOf("*.xml"));
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  EXPECT_FALSE(run.Boxes()[0].mainWindowWasShown);
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// Enter and Escape close the error box as well as a click on OK.
struct AnswerRow {
  const char* name;
  BoxAnswer answer;
  friend std::ostream& operator<<(std::ostream& out, const AnswerRow& row) { return out << row.name; }
};

class ErrorBoxAnswer : public testing::TestWithParam<AnswerRow> {};

TEST_P(ErrorBoxAnswer, ClosesTheBoxAndTheWindowComes) {
  CaseFolder folder;
  const std::string path = folder.Write("run.xml", "<generalcourse/>");
  RunOptions options;
  options.answer = GetParam().answer;
  QuenlithRun run(path, options);
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  // The text must be the same for each answer, so the rows differ only in how the box is closed.
  EXPECT_TRUE(IsErrorBox(run.Boxes()[0], path, "No Data"));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, ErrorBoxAnswer,
                         testing::Values(AnswerRow{"ClickOk", BoxAnswer::ClickOk}, AnswerRow{"Enter", BoxAnswer::Enter},
                                         AnswerRow{"Escape", BoxAnswer::Escape}),
                         RowName());

TEST(ErrorBox, IsCentredOnTheScreen) {
  CaseFolder folder;
  const std::string path = folder.Write("run.xml", "<generalcourse/>");
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  const RECT& box = run.Boxes()[0].content.rect;
  // The tolerance of 1 absorbs integer halving. A box 201 pixels wide on a screen of 1024 starts
  // at 411 and ends at 612; its middle comes out as 511, not 512.
  EXPECT_NEAR((box.left + box.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((box.top + box.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

}  // namespace
}  // namespace e2e
