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

// A file is read in pieces: wherever a piece ends (inside a CR LF pair too), the text is the
// one of the whole, and nothing after the first zero byte is asked for.
TEST(MemoTextBuilder, PiecesGiveTheTextOfTheWhole) {
  const std::string bytes("a\r\nb\rc\n\rd\r\r\n\ne\0after", 20);
  const std::string whole = rtl::ToMemoText(bytes);
  for (size_t cut1 = 0; cut1 <= bytes.size(); ++cut1) {
    for (size_t cut2 = cut1; cut2 <= bytes.size(); ++cut2) {
      SCOPED_TRACE(std::to_string(cut1) + "," + std::to_string(cut2));
      rtl::MemoTextBuilder builder;
      const std::string_view all(bytes);
      for (std::string_view piece : {all.substr(0, cut1), all.substr(cut1, cut2 - cut1), all.substr(cut2)}) {
        if (builder.Add(piece) == rtl::MemoTextBuilder::State::Ended) break;
      }
      EXPECT_EQ(builder.Current(), rtl::MemoTextBuilder::State::Ended);
      EXPECT_EQ(builder.Take(), whole);
    }
  }
}

TEST(MemoTextBuilder, StopsOnceTheTextWouldPassItsLimit) {
  const struct {
    std::string bytes;
    size_t limit;
    rtl::MemoTextBuilder::State state;
  } cases[] = {
      {"abcd", 4, rtl::MemoTextBuilder::State::Open},
      {"abcde", 4, rtl::MemoTextBuilder::State::TooLong},
      {"ab\nc", 5, rtl::MemoTextBuilder::State::Open},   // the LF becomes two bytes
      {"ab\nc", 4, rtl::MemoTextBuilder::State::TooLong},
      {"ab\r\ncd", 6, rtl::MemoTextBuilder::State::Open},  // a CR LF pair stays two bytes
      {"ab\r\ncd", 5, rtl::MemoTextBuilder::State::TooLong},
      {"\r\r\n\n", 6, rtl::MemoTextBuilder::State::Open},  // CR, CR LF, LF: three breaks
      {"\r\r\n\n", 5, rtl::MemoTextBuilder::State::TooLong},
      {std::string("abcd\0efgh", 9), 4, rtl::MemoTextBuilder::State::Ended},  // only what is shown counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    rtl::MemoTextBuilder builder(c.limit);
    EXPECT_EQ(builder.Add(c.bytes), c.state);
    EXPECT_EQ(builder.Add("more"), c.state == rtl::MemoTextBuilder::State::Open
                                       ? rtl::MemoTextBuilder::State::TooLong
                                       : c.state);
  }
  // A CR LF pair split between two pieces grows the text as much as a whole one.
  for (size_t limit : {6, 5}) {
    SCOPED_TRACE(limit);
    rtl::MemoTextBuilder builder(limit);
    EXPECT_EQ(builder.Add("ab\r"), rtl::MemoTextBuilder::State::Open);
    EXPECT_EQ(builder.Add("\ncd"), limit == 6 ? rtl::MemoTextBuilder::State::Open : rtl::MemoTextBuilder::State::TooLong);
    if (limit == 6) EXPECT_EQ(builder.Take(), "ab\r\ncd");
  }
}

}  // namespace
