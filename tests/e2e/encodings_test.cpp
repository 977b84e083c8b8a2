// Descriptors written in a host's own code page, as its XML declaration names it. The texts
// are written here from UTF-8 by WideCharToMultiByte; the program reads them by the code page
// that the declaration names, whatever the ANSI code page is (1252, or 932 in the double-byte
// layer). The descriptor's own page is compared in UTF-16, as the memo holds it, so that the
// comparison is exact under either.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/HandOver.h"
#include "support/WindowQuery.h"
#include "support/WindowsPath.h"

namespace e2e {
namespace {

constexpr char kData[] = "Week 1\r\nExercise 1: 17 points\r\n";

// UTF-8 text in a code page, exactly (no character may be missing from it).
std::string InCodePage(std::string_view utf8, UINT codePage) {
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), size)));
  std::string bytes(4 * wide.size(), '\0');
  BOOL usedDefault = FALSE;
  bytes.resize(static_cast<size_t>(WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(),
                                                       static_cast<int>(wide.size()), bytes.data(),
                                                       static_cast<int>(bytes.size()), nullptr, &usedDefault)));
  if (usedDefault || bytes.empty()) throw std::runtime_error("the text does not fit the code page");
  return bytes;
}

struct HandOverRow {
  const char* name;
  const char* encoding;
  UINT codePage;
  const char* title;     // UTF-8 source text of a tag the program does not read
  const char* dataFile;  // UTF-8
  friend std::ostream& operator<<(std::ostream& out, const HandOverRow& row) { return out << row.name; }
};

class CodePageHandOver : public testing::TestWithParam<HandOverRow> {};

// The data file's name holds a character that the descriptor's code page writes with other
// bytes than 1252 does, so only a descriptor read in its own code page finds the file.
TEST_P(CodePageHandOver, ShowsBothFilesAndDeletesThem) {
  const HandOverRow& row = GetParam();
  CaseFolder folder;
  const std::string descriptor = InCodePage(
      "<?xml version=\"1.0\" encoding=\"" + std::string(row.encoding) + "\"?>\r\n<generalcourse>\r\n  <!-- " +
          row.title + " -->\r\n  <Title lang=\"" + row.title + "\">" + row.title + "</Title>\r\n" +
          DataFileTag(row.dataFile) + DeleteTag("true") + "</generalcourse>\r\n",
      row.codePage);
  const std::wstring dataFile = WideOfUtf8(row.dataFile);
  const std::string path = folder.Write("run.xml", descriptor);
  folder.Write(dataFile, kData);
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  EXPECT_EQ(PageCaptions(run.View()), (std::vector<std::string>{"run.xml", AnsiOf(dataFile)}));
  EXPECT_EQ(WideTextOf(run.View().memXML), WideOf(AsShown(descriptor)));
  EXPECT_EQ(TextOf(run.View().memDAT), kData);
  EXPECT_EQ(folder.Files(), std::vector<std::wstring>{}) << "both deleted";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CodePageHandOver,
    testing::Values(
        // ソ 十 表 能 end in the byte 0x5C in Shift_JIS; ° is 81 8B there and B0 in 1252.
        HandOverRow{"ShiftJis", "Shift_JIS", 932, "ソ十表能 ゾ]>", "run°.dat"},
        // € is 88 in windows-1251 and 80 in 1252.
        HandOverRow{"Windows1251", "windows-1251", 1251, "Неделя 1", "run€.dat"},
        // é is A8 A6 in GBK and E9 in 1252; 乗 ends in 0x5C.
        HandOverRow{"Gbk", "GBK", 936, "第一周 乗", "résumé.dat"},
        // ° is A1 EB in EUC-JP; the half-width katakana are 8E and a byte each.
        HandOverRow{"EucJp", "EUC-JP", 20932, "日本語 ｶﾀｶﾅ", "run°.dat"}),
    RowName());

// The text in UTF-16 or UTF-32 without a byte-order mark, in either order (ASCII text).
std::string InUnits(std::string_view ascii, size_t unitBytes, bool bigEndian) {
  std::string out;
  for (char c : ascii) {
    for (size_t k = 0; k < unitBytes; ++k) out.push_back(k == (bigEndian ? unitBytes - 1 : 0) ? c : '\0');
  }
  return out;
}

// A descriptor in a course's usual shape whose declaration names the encoding.
std::string Declared(std::string_view encoding, std::string_view dataFileTag) {
  return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>\r\n<generalcourse>\r\n" +
         std::string(dataFileTag) + "</generalcourse>\r\n";
}

// Descriptors the parser refuses for their encoding: the box gives the parser's message, the
// line and the line's text as decoded (a byte that starts no character shown as U+FFFD, in the
// ANSI code page), and nothing is deleted.
struct RefusedRow {
  const char* name;
  std::string descriptor;
  const char* description;
  int line;
  const char* sourceLine;  // UTF-8
  friend std::ostream& operator<<(std::ostream& out, const RefusedRow& row) { return out << row.name; }
};

class RefusedEncoding : public testing::TestWithParam<RefusedRow> {};

TEST_P(RefusedEncoding, IsReportedWithWhatWasFound) {
  const RefusedRow& row = GetParam();
  CaseFolder folder;
  const std::string path = folder.Write("run.xml", row.descriptor);
  folder.Write("run.dat", kData);
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  const std::string source = AnsiOf(WideOfUtf8(row.sourceLine).substr(0, 40));
  EXPECT_TRUE(IsErrorBox(run.Boxes()[0], path,
                         std::string(row.description) + "\r\nLine: " + std::to_string(row.line) + "\r\n" + source));
  EXPECT_EQ(PageOf(run, 1), (PageState{kInitialCaption2, kInitialMemo}));
  EXPECT_TRUE(folder.Exists("run.xml") && folder.Exists("run.dat"));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

constexpr char kInvalidBytes[] = "The document holds bytes that are not valid in its encoding";
constexpr char kNoMark[] = "A document in UTF-16 must begin with a byte-order mark";
constexpr char kUtf32[] = "The encoding is not supported: \"UTF-32\"";

INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedEncoding,
    testing::Values(
        // The system's EUC-JP would take B0 3C as one character and the comment as text.
        RefusedRow{"EucJpLeadThenMarkup",
                   Declared("EUC-JP", "  <DataFileName>x\xB0<!--y-->.dat</DataFileName>\r\n" + DeleteTag("true")),
                   kInvalidBytes, 3, "  <DataFileName>x\uFFFD<!--y-->.dat</DataFileName>"},
        // A character of three bytes that the system reads as U+008F and another character.
        RefusedRow{"EucJpThreeByteCharacter",
                   Declared("EUC-JP", "  <DataFileName>\x8F\xB0\xA1.dat</DataFileName>\r\n"), kInvalidBytes, 3,
                   "  <DataFileName>\uFFFD\u4E9C.dat</DataFileName>"},
        RefusedRow{"Utf16LittleEndianWithoutMark",
                   InUnits(Declared("UTF-16", DataFileTag("run.dat")), 2, false), kNoMark, 1,
                   "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"},
        RefusedRow{"Utf16BigEndianWithoutMark",
                   InUnits(Declared("UTF-16", DataFileTag("run.dat")), 2, true), kNoMark, 1,
                   "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"},
        RefusedRow{"Utf32LittleEndianWithMark",
                   std::string("\xFF\xFE\0\0", 4) + InUnits(Declared("UTF-32", DataFileTag("run.dat")), 4, false),
                   kUtf32, 1, "<?xml version=\"1.0\" encoding=\"UTF-32\"?>"},
        RefusedRow{"Utf32BigEndianWithoutMark", InUnits(Declared("UTF-32", DataFileTag("run.dat")), 4, true), kUtf32,
                   1, "<?xml version=\"1.0\" encoding=\"UTF-32\"?>"}),
    RowName());

// The root's name as written, with the ANSI code page's default character for each letter
// that the code page lacks (all of them in 1252; code page 932 has Cyrillic letters).
TEST(CodePageDescriptor, CyrillicRootNameIsUnknown) {
  CaseFolder folder;
  const std::string descriptor = InCodePage(
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Курс_2024>\r\n" + DataFileTag("run.dat") +
          "</Курс_2024>\r\n",
      1251);
  const std::string path = folder.Write("run.xml", descriptor);
  folder.Write("run.dat", kData);
  const std::string shown = AnsiOf(WideOfUtf8("Курс_2024"));
  if (GetACP() == 1252) EXPECT_EQ(shown, "????_2024");
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  EXPECT_TRUE(IsErrorBox(run.Boxes()[0], path, "Root Node \"" + shown + "\" is unknown"));
  EXPECT_EQ(WideTextOf(run.View().memXML), WideOf(AsShown(descriptor)));
  EXPECT_EQ(PageOf(run, 1), (PageState{kInitialCaption2, kInitialMemo}));
  EXPECT_TRUE(folder.Exists("run.xml") && folder.Exists("run.dat"));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

}  // namespace
}  // namespace e2e
