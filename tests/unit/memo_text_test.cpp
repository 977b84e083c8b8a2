#include <gtest/gtest.h>

#include "rtl/MemoText.h"

namespace {

TEST(MemoText, EveryKindOfBreakBecomesCrLf) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"a\r\nb", "a\r\nb"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\rb\r", "a\r\nb\r\n"},
      {"a\n\rb", "a\r\n\r\nb"},  // LF then CR: two breaks
      {"\r\r\n\n", "\r\n\r\n\r\n"},
      {"no break", "no break"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(rtl::ToMemoText(c.bytes), c.text);
  }
}

TEST(MemoText, EndsBeforeFirstZeroByte) {
  EXPECT_EQ(rtl::ToMemoText(std::string("ab\ncd\0ef\ngh", 11)), "ab\r\ncd");
  // A UTF-16 file shows at most its byte-order mark and first character.
  EXPECT_EQ(rtl::ToMemoText(std::string("\xFF\xFEH\0i\0", 6)), "\xFF\xFEH");
  EXPECT_EQ(rtl::ToMemoText(std::string("\0abc", 4)), "");
}

TEST(MemoText, LongInputKeepsEveryByte) {
  std::string bytes;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const char c = static_cast<char>('a' + i % 26);
    bytes += c;
    expected += c;
    if (i % 7 == 0) { bytes += '\n'; expected += "\r\n"; }
    if (i % 11 == 0) { bytes += "\r\n"; expected += "\r\n"; }
  }
  EXPECT_EQ(rtl::ToMemoText(bytes), expected);
}

}  // namespace
