// Names reach the file system exactly: the program shows and deletes only the files that the
// command line and the descriptor name, whatever script, width or length their names have, and
// the ANSI code page is used only for what is shown (a character it lacks shows as its default
// character, never as a look-alike). Devices are no files. Each case checks every file left in
// its folder afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <vector>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/HandOver.h"
#include "support/WindowQuery.h"
#include "support/WindowsPath.h"

namespace e2e {
namespace {

constexpr char kData[] = "data file text\r\n";

using Names = std::vector<std::wstring>;

TEST(ExactNames, AnsiCodePageHasNoLetterForTheNamesBelow) {
  // The look-alike cases rest on these characters lacking in the code page (windows-1252 and
  // the double-byte code pages alike).
  for (const wchar_t* text : {L"\u0105", L"\u0141", L"\U0001F600"}) {
    const std::string shown = AnsiOf(text);
    EXPECT_EQ(shown.find_first_not_of('?'), std::string::npos) << testing::PrintToString(shown);
  }
}

TEST(ExactNames, LookAlikeDataFileIsNeitherShownNorDeleted) {
  CaseFolder folder;
  const std::wstring descriptor = folder.Write(L"run.xml", Course(DataFileTag(Referenced(L"\u0105run.dat")) + DeleteTag("true")));
  folder.Write(L"arun.dat", "bystander");
  QuenlithRun run(descriptor);
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  EXPECT_TRUE(IsErrorBox(run.Boxes()[0], AnsiOf(descriptor), "File \"" + folder.Path() + "\\?run.dat\" not found."));
  EXPECT_EQ(PageOf(run, 1), (PageState{kInitialCaption2, kInitialMemo}));
  EXPECT_EQ(folder.Files(), (Names{L"arun.dat", L"run.xml"}));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

TEST(ExactNames, LookAlikeDescriptorIsNeitherShownNorDeleted) {
  CaseFolder folder;
  const std::string named = Course(DataFileTag("a.dat"));
  const std::wstring descriptor = folder.Write(L"\u0105run.xml", named);
  folder.Write(L"arun.xml", Course(DataFileTag("b.dat") + DeleteTag("true")));
  folder.Write(L"a.dat", "A");
  folder.Write(L"b.dat", "B");
  QuenlithRun run(descriptor);
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  EXPECT_EQ(TextOf(run.View().lblCmdLine), "....\\?run.xml");
  EXPECT_EQ(PageOf(run, 0), (PageState{"?run.xml", named}));
  EXPECT_EQ(PageOf(run, 1), (PageState{"a.dat", "A"}));
  EXPECT_EQ(folder.Files(), (Names{L"a.dat", L"arun.xml", L"b.dat", L"\u0105run.xml"}));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

TEST(ExactNames, FullWidthRootNameIsUnknown) {
  CaseFolder folder;
  // generalcourse in full-width letters (U+FF41 is a full-width a).
  std::wstring fullWidth;
  for (char c : std::string("generalcourse")) fullWidth += static_cast<wchar_t>(0xFF41 + (c - 'a'));
  const std::string root = Utf8Of(fullWidth);  // names take no character references
  const std::string text = "<" + root + "><DataFileName>run.dat</DataFileName></" + root + ">";
  const std::wstring descriptor = folder.Write(L"run.xml", text);
  folder.Write(L"run.dat", kData);
  QuenlithRun run(descriptor);
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  EXPECT_TRUE(IsErrorBox(run.Boxes()[0], AnsiOf(descriptor), "Root Node \"" + AnsiOf(fullWidth) + "\" is unknown"));
  EXPECT_EQ(folder.Files(), (Names{L"run.dat", L"run.xml"}));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// Read as a quote and a backslash, the full-width characters would open a quoted stretch that
// swallows the switch, and split the name.
TEST(ExactNames, FullWidthQuoteAndBackslashStayPartOfTheName) {
  CaseFolder folder;
  const std::wstring descriptor =
      folder.Write(L"q\uFF02\uFF3Cx.xml", Course(DataFileTag(Referenced(L"d\uFF02\uFF3Cx.dat")) + DeleteTag("true")));
  folder.Write(L"d\uFF02\uFF3Cx.dat", kData);
  QuenlithRun run(descriptor + L" /s");
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  EXPECT_EQ(TextOf(run.View().lblCmdLine), "....\\" + AnsiOf(L"q\uFF02\uFF3Cx.xml") + " /s");
  EXPECT_EQ(PageCaptions(run.View()), (std::vector<std::string>{AnsiOf(L"q\uFF02\uFF3Cx.xml"), AnsiOf(L"d\uFF02\uFF3Cx.dat")}));
  EXPECT_EQ(PageOf(run, 1).memo, kData);
  EXPECT_EQ(folder.Files(), Names{}) << "both deleted";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// A whole hand-over in a folder whose name the code page cannot hold, or whose path is longer
// than the 8-bit file calls take: shown and deleted as anywhere else.
struct FolderRow {
  const char* name;
  std::wstring folder;  // relative to the case folder, ending in a backslash
  std::wstring dataName;
  friend std::ostream& operator<<(std::ostream& out, const FolderRow& row) { return out << row.name; }
};

std::wstring LongFolder() {
  std::wstring folder;
  while (folder.size() < 300) folder += L"a-folder-name-of-forty-characters-long\\";
  return folder;
}

const FolderRow kFolderRows[] = {
    {"PolishUserProfile", L"Users\\\u0141ukasz\\AppData\\Local\\Temp\\", L"run.dat"},
    {"OutsideTheBasicPlane", L"\U0001F600\\", L"\U0001F600.dat"},
    {"LongerThanMaxPath", LongFolder(), L"run.dat"},
};

class UnicodeFolder : public testing::TestWithParam<FolderRow> {};

TEST_P(UnicodeFolder, HandOverIsShownAndDeleted) {
  const FolderRow& row = GetParam();
  CaseFolder folder;
  const std::string text = Course(DataFileTag(Referenced(row.dataName)) + DeleteTag("true"));
  const std::wstring descriptor = folder.Write(row.folder + L"run.xml", text);
  folder.Write(row.folder + row.dataName, kData);
  QuenlithRun run(L"\"" + descriptor + L"\"");
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  EXPECT_EQ(TextOf(run.View().lblCmdLine), "....\\run.xml");
  EXPECT_EQ(PageOf(run, 0), (PageState{"run.xml", text}));
  EXPECT_EQ(PageOf(run, 1), (PageState{AnsiOf(row.dataName), kData}));
  EXPECT_EQ(folder.Files(), Names{}) << "both deleted";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnicodeFolder, testing::ValuesIn(kFolderRows), RowName());

// A device passes no existence test: as the data file it is not found, as the descriptor it is
// missing, and nothing is deleted.
class DeviceName : public testing::TestWithParam<const char*> {};

TEST_P(DeviceName, IsNoDataFileAndNoDescriptor) {
  const std::string device = GetParam();
  CaseFolder folder;
  const std::string descriptor = folder.Write("run.xml", Course(DataFileTag(device) + DeleteTag("true")));
  QuenlithRun run(descriptor);
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  EXPECT_TRUE(IsErrorBox(run.Boxes()[0], descriptor, "File \"" + folder.PathOf(device) + "\" not found."));
  EXPECT_EQ(PageOf(run, 1), (PageState{kInitialCaption2, kInitialMemo}));
  EXPECT_EQ(folder.Files(), Names{L"run.xml"});
  EXPECT_CLOSES_WITH_STATUS_0(run);

  QuenlithRun asDescriptor(folder.PathOf(device));
  ASSERT_SHOWN(asDescriptor);
  EXPECT_NO_BOX(asDescriptor);
  EXPECT_EQ(PageOf(asDescriptor, 0), (PageState{kInitialCaption1, kInitialMemo}));
  EXPECT_CLOSES_WITH_STATUS_0(asDescriptor);
}

INSTANTIATE_TEST_SUITE_P(Rows, DeviceName,
                         testing::Values("NUL", "nul.txt", "COM1", "CON", "AUX", "PRN", "LPT1", "com1.xml"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) c = c == '.' ? '_' : c;
                           return name;
                         });

// A data file whose text ends after five bytes, followed by a gigabyte that is never read: the
// file is sparse, so only reading it would cost time and memory. The process's peak memory stays
// far below the file's size. That the load reads no more than it shows is measured by the
// native test of the memo load: Wine leaves a process's I/O counters at zero.
TEST(ExactNames, DataFileIsReadOnlyUpToItsFirstZeroByte) {
  CaseFolder folder;
  const std::wstring data = folder.Write(L"big.dat", std::string("hello\0", 6));
  {
    HANDLE file = CreateFileW(data.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end{};
    end.QuadPart = LONGLONG(1) << 30;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
  }
  const std::wstring descriptor = folder.Write(L"run.xml", Course(DataFileTag("big.dat") + DeleteTag("true")));
  const auto start = std::chrono::steady_clock::now();
  QuenlithRun run(descriptor);
  const auto shownAfter = std::chrono::steady_clock::now() - start;
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  EXPECT_EQ(PageOf(run, 1), (PageState{"big.dat", "hello"}));
  EXPECT_EQ(folder.Files(), Names{}) << "both deleted";
  const size_t peakKiB = run.PeakMemoryKiB();
  RecordProperty("peak_memory_kib", std::to_string(peakKiB));
  RecordProperty("shown_after_ms",
                 std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(shownAfter).count()));
  EXPECT_GT(peakKiB, 0u) << "the system tells the peak working set";
  EXPECT_LT(peakKiB, 100u * 1024) << "KiB at the most for a file of 1 GiB that shows five bytes";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

}  // namespace
}  // namespace e2e
