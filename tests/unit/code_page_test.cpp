#include <gtest/gtest.h>

#include "os/CodePage.h"

namespace {

// The ANSI code page of these builds is windows-1252 (natively by definition; under Wine
// the test environment runs with a Western locale).
TEST(CodePage, Windows1252RoundTrip) {
  const rtl::CodePage& cp = os::SystemCodePage();
  const std::string ansi = "A\x80\xE9\x9F\xFF";
  const std::u16string wide = cp.ToUtf16(ansi);
  EXPECT_EQ(wide, (std::u16string{u'A', 0x20AC, 0x00E9, 0x0178, 0x00FF}));
  EXPECT_EQ(cp.FromUtf16(wide), ansi);
  EXPECT_FALSE(cp.IsLeadByte(0x82));
}

TEST(CodePage, CharacterOutsideCodePageIsReplaced) {
  const std::string narrowed = os::SystemCodePage().FromUtf16(u"a\u0E01b");  // Thai: neither Western nor CJK
  ASSERT_EQ(narrowed.size(), 3u);
  EXPECT_EQ(narrowed[0], 'a');
  EXPECT_NE(narrowed[1], '\0');
  EXPECT_EQ(narrowed[2], 'b');
}

}  // namespace
