// Keyboard focus, typing and the icons of message boxes. Activation and the screen are shared by
// all windows on the desktop, so these cases run alone (suites whose name begins with
// "Foreground" are marked RUN_SERIAL).
#include <gtest/gtest.h>

#include <ostream>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/Keyboard.h"
#include "support/WindowQuery.h"

namespace e2e {
namespace {

TEST(ForegroundFocus, StartsOnThePageControlAndTabSkipsTheHiddenMemo) {
  QuenlithRun run("");
  ASSERT_SHOWN(run);
  ASSERT_TRUE(TabIntoFirstMemo(run));
  PressKey(run.View().memXML, VK_TAB);
  EXPECT_EQ(FocusAfter(run, run.View().memXML), run.View().pgc) << "memDAT is on the hidden page";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

TEST(ForegroundFocus, TypingAndReturnEditTheMemo) {
  QuenlithRun run("");
  ASSERT_SHOWN(run);
  ASSERT_TRUE(TabIntoFirstMemo(run));
  HWND memo = run.View().memXML;
  PressKey(memo, 'X');
  PressKey(memo, VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return TextOf(memo) == "x\r\n\r\n"; }, Milliseconds(5000)))
      << "memo text \"" << TextOf(memo) << "\"";
  EXPECT_TRUE(IsWindowVisible(run.View().window)) << "Return does not close the window";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// The icon is read from the screen, so no other window may cover the box. The stop icon of the
// exception box is the system's error icon.
struct IconRow {
  const char* name;
  const char* descriptorName;  // written with a root that fails the checks; the argument names it
  const char* caption;
  friend std::ostream& operator<<(std::ostream& out, const IconRow& row) { return out << row.name; }
};

class ForegroundBoxIcon : public testing::TestWithParam<IconRow> {};

TEST_P(ForegroundBoxIcon, IsTheSystemErrorIcon) {
  CaseFolder folder;
  folder.Write("run.xml", "<generalcourse/>");
  RunOptions options;
  options.iconCheck = IconCheck::FromScreen;
  QuenlithRun run(folder.PathOf(GetParam().descriptorName), options);
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  EXPECT_TRUE(IsOkBox(run.Boxes()[0], GetParam().caption));
  EXPECT_EQ(run.Boxes()[0].content.icon, "error");
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, ForegroundBoxIcon,
                         testing::Values(IconRow{"ErrorBox", "run.xml", "Error"},
                                         IconRow{"ExceptionBox", "*.xml", "Quenlith"}),
                         RowName());

}  // namespace
}  // namespace e2e
