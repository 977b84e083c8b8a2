// Assertions shared by the end-to-end cases.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "QuenlithRun.h"

// The main window came up with every control found; stops the test otherwise.
#define ASSERT_SHOWN(run) ASSERT_EQ((run).Failure(), "") << "the main window was not shown"

// Closing the window ends the process with exit status 0.
#define EXPECT_CLOSES_WITH_STATUS_0(run) EXPECT_EQ((run).Close(), std::optional<DWORD>(0))

// No message box came up during the start.
#define EXPECT_NO_BOX(run) EXPECT_TRUE((run).Boxes().empty()) << ::e2e::DescribeBoxes(run)
// Exactly one message box came up; stops the test otherwise.
#define ASSERT_ONE_BOX(run) ASSERT_EQ((run).Boxes().size(), 1u) << ::e2e::DescribeBoxes(run)

namespace e2e {

// Every box of the run, for failure messages.
std::string DescribeBoxes(const QuenlithRun& run);

// Names the rows of a case table after their name field.
struct RowName {
  template <class Row>
  std::string operator()(const testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};

// The text split at every CR LF.
std::vector<std::string> LinesOf(std::string_view text);

// A message box with the given caption, an icon, the one button OK, shown before the main
// window.
testing::AssertionResult IsOkBox(const SeenBox& box, std::string_view caption);

// The load sequence's error box: caption "Error", text "File: " + path + CR LF + message.
testing::AssertionResult IsErrorBox(const SeenBox& box, std::string_view descriptorPath, std::string_view message);

// An error box for a parse failure: the second line is the parser's description (any text),
// the third "Line: " and the line number.
testing::AssertionResult IsParseErrorBox(const SeenBox& box, std::string_view descriptorPath, int line);

// An error box whose message is the program's own choice: one non-empty line at least.
testing::AssertionResult IsErrorBoxWithSomeMessage(const SeenBox& box, std::string_view descriptorPath);

// The standard exception box: caption "Quenlith", the message followed by a full stop.
testing::AssertionResult IsExceptionBox(const SeenBox& box, std::string_view textShown);

// The window that has the focus in the run's thread once it is another than other; null
// after the timeout.
HWND FocusAfter(const QuenlithRun& run, HWND other);

// Activates the window and moves the focus from the page control, where it starts, to memXML.
testing::AssertionResult TabIntoFirstMemo(const QuenlithRun& run);

}  // namespace e2e
