/*
 * Checks how a program path becomes a window title and when a message gains a closing full stop.
 * The lowercasing function and the code page are passed in, so fakes can stand in for the
 * system's.
 */
#include <gtest/gtest.h>

#include "os/CodePage.h"
#include "rtl/ApplicationTitle.h"
#include "support/FakeCodePages.h"

namespace {

// Lowers A to Z and leaves other characters alone, so the titles do not depend on the user's
// locale.
std::u16string AsciiLower(std::u16string_view text) {
  std::u16string lowered(text);
  for (char16_t& c : lowered)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return lowered;
}

TEST(ApplicationTitle, NameWithoutFolderCutAtFirstDot) {
  EXPECT_EQ(rtl::ApplicationTitle(u"C:\\Tools\\VIEWER.EXE", AsciiLower), u"Viewer");
  EXPECT_EQ(rtl::ApplicationTitle(u"C:\\Tools\\data.view.exe", AsciiLower), u"data");
  EXPECT_EQ(rtl::ApplicationTitle(u"Z:\\build\\Quenlith.exe", AsciiLower), u"Quenlith");
  // The first dot is the name's first character, so nothing remains.
  EXPECT_EQ(rtl::ApplicationTitle(u"Z:\\build\\.hidden.exe", AsciiLower), u"");
}

// The last character's code is compared with "." (0x2E): "/" (0x2F) gains a stop, ")" (0x29) does
// not. 0xE9 must count as 233, not as a negative char.
TEST(ExceptionBoxText, FullStopOnlyAfterCodesAboveFullStop) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"abc", "abc."}, {"done.", "done."}, {"(x)", "(x)"}, {"say \"x\"", "say \"x\""},
      {"why?", "why?."}, {"a/", "a/."}, {"9", "9."}, {"ends ", "ends "}, {"wow!", "wow!"},
      {"caf\xE9", "caf\xE9."}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(rtl::ExceptionBoxText(c.message, os::SystemCodePage()), c.shown);
  }
}

TEST(ExceptionBoxText, DoubleByteLastCharacterIsJudgedByItsLeadByte) {
  const testing_support::FakeDoubleByteCodePage dbcs;
  // 0x81 0x21: the trail byte alone would read as "!", which takes no full stop.
  EXPECT_EQ(rtl::ExceptionBoxText("x\x81!", dbcs), "x\x81!.");
  // Read as single bytes, the text ends in a real "!" (0x21), below 0x2E.
  EXPECT_EQ(rtl::ExceptionBoxText("x\x81!", testing_support::FakeSingleByteCodePage()), "x\x81!");
}

}  // namespace
