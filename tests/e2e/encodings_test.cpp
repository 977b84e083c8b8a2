// Descriptors written in a host's own code page, as its XML declaration names it. The texts
// are written here from UTF-8 by WideCharToMultiByte; the program reads them by the code page
// that the declaration names, whatever the ANSI code page is (here 1252).
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/HandOver.h"
#include "support/WindowQuery.h"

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
  const char* dataFile;  // UTF-8; every character also in code page 1252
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
  const std::string dataFile = InCodePage(row.dataFile, 1252);
  const std::string path = folder.Write("run.xml", descriptor);
  folder.Write(dataFile, kData);
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  EXPECT_EQ(PageOf(run, 0), (PageState{"run.xml", AsShown(descriptor)}));
  EXPECT_EQ(PageOf(run, 1), (PageState{dataFile, kData}));
  EXPECT_FALSE(folder.Exists("run.xml"));
  EXPECT_FALSE(folder.Exists(dataFile));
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
        HandOverRow{"Gbk", "GBK", 936, "第一周 乗", "résumé.dat"}),
    RowName());

// The root's name as written, with the ANSI code page's default character for each letter
// that the code page lacks.
TEST(CodePageDescriptor, CyrillicRootNameIsUnknown) {
  CaseFolder folder;
  const std::string descriptor = InCodePage(
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Курс_2024>\r\n" + DataFileTag("run.dat") +
          "</Курс_2024>\r\n",
      1251);
  const std::string path = folder.Write("run.xml", descriptor);
  folder.Write("run.dat", kData);
  CPINFO ansi{};
  ASSERT_TRUE(GetCPInfo(CP_ACP, &ansi));
  const std::string shown = std::string(4, static_cast<char>(ansi.DefaultChar[0])) + "_2024";
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  EXPECT_TRUE(IsErrorBox(run.Boxes()[0], path, "Root Node \"" + shown + "\" is unknown"));
  EXPECT_EQ(PageOf(run, 0), (PageState{"run.xml", AsShown(descriptor)}));
  EXPECT_EQ(PageOf(run, 1), (PageState{kInitialCaption2, kInitialMemo}));
  EXPECT_TRUE(folder.Exists("run.xml") && folder.Exists("run.dat"));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

}  // namespace
}  // namespace e2e
