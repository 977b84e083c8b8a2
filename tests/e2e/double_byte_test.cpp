// Names in a double-byte code page, such as Shift JIS, whose second bytes may be backslashes
// (0x5C in ソ, 表, 十, 能): a double-byte character is always taken whole, in paths, on the
// command line and in messages. The cases hold under every code page (what is shown is
// compared with the code page's own form of the name); scripts/test runs them under code page
// 932 as well, where the second bytes matter.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/HandOver.h"
#include "support/WindowQuery.h"
#include "support/WindowsPath.h"

namespace e2e {
namespace {

constexpr char kData[] = "data of the hand-over\r\n";

using Names = std::vector<std::wstring>;

// The folder part of a relative path: up to its last backslash, empty when it has none.
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.rfind(L'\\') + 1); }

// True when the code page holds the text, so that a host could pass it as 8-bit text.
bool Holds(std::wstring_view text) { return WideOf(AnsiOf(text)) == text; }

// A whole hand-over: the descriptor names the data file, both are shown and deleted. The
// names end in characters whose second byte is a backslash in code page 932, with and
// without an extension, in folders that do so too.
struct NameRow {
  const char* name;
  std::wstring descriptor;  // relative to the case folder
  std::wstring dataName;    // the DataFileName text; the data file is beside the descriptor
  friend std::ostream& operator<<(std::ostream& out, const NameRow& row) { return out << row.name; }
};

const NameRow kNameRows[] = {
    {"FolderAndNames", L"\u30BD\\\u8868.xml", L"\u80FD.dat"},
    {"DescriptorWithoutExtension", L"\u30BD", L"run.dat"},
    {"DataFileWithoutExtension", L"run.xml", L"\u8868"},
    {"FolderEndingInTheCharacter", L"\u5341\\\u80FD.xml", L"\u30BD.dat"},
    {"DataFolderInTheName", L"run.xml", L"\u8868\\\u5341"},
};

class DoubleByteName : public testing::TestWithParam<NameRow> {};

TEST_P(DoubleByteName, HandOverIsShownAndDeleted) {
  const NameRow& row = GetParam();
  CaseFolder folder;
  const std::string text = Course(DataFileTag(Referenced(row.dataName)) + DeleteTag("true"));
  const std::wstring descriptor = folder.Write(row.descriptor, text);
  folder.Write(FolderOf(row.descriptor) + row.dataName, kData);
  const std::wstring descriptorName = descriptor.substr(descriptor.rfind(L'\\') + 1);
  const std::wstring dataName = row.dataName.substr(row.dataName.rfind(L'\\') + 1);

  QuenlithRun run(descriptor);
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  EXPECT_EQ(TextOf(run.View().lblCmdLine), "....\\" + AnsiOf(descriptorName));
  EXPECT_EQ(PageOf(run, 0), (PageState{AnsiOf(descriptorName), text}));
  EXPECT_EQ(PageOf(run, 1), (PageState{AnsiOf(dataName), kData}));
  EXPECT_EQ(folder.Files(), Names{}) << "both deleted";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// A host of a double-byte system passes the same path as 8-bit text.
TEST_P(DoubleByteName, HandOverFromAn8BitCommandLine) {
  const NameRow& row = GetParam();
  CaseFolder folder;
  const std::wstring descriptor = folder.Write(row.descriptor, Course(DataFileTag(Referenced(row.dataName))));
  if (!Holds(descriptor)) GTEST_SKIP() << "the code page cannot hold the name";
  folder.Write(FolderOf(row.descriptor) + row.dataName, kData);
  QuenlithRun run(AnsiOf(descriptor) + " /x");
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  EXPECT_EQ(TextOf(run.View().lblCmdLine), "....\\" + AnsiOf(descriptor.substr(descriptor.rfind(L'\\') + 1)) + " /x");
  EXPECT_EQ(PageOf(run, 1).memo, kData);
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, DoubleByteName, testing::ValuesIn(kNameRows), RowName());

// A wildcard whose last character ends in 0x5C finds its file; the name cannot be opened, so
// the data page gets its caption and the exception box names the path, with its full stop.
TEST(DoubleByteName, WildcardEndingInTheCharacterFindsAndCannotOpen) {
  CaseFolder folder;
  const std::wstring descriptor = folder.Write(L"run.xml", Course(DataFileTag(Referenced(L"*\u5341")) + DeleteTag("true")));
  folder.Write(L"a\u5341", kData);
  QuenlithRun run(descriptor);
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  EXPECT_TRUE(IsExceptionBox(run.Boxes()[0], "Cannot open file " + AnsiOf(folder.PathOf(L"*\u5341")) + "."));
  EXPECT_EQ(PageOf(run, 1), (PageState{AnsiOf(L"*\u5341"), kInitialMemo}));
  EXPECT_EQ(folder.Files(), (Names{L"a\u5341", L"run.xml"}));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// The failures whose messages carry a double-byte path or name.
TEST(DoubleByteName, MessagesCarryTheNamesWhole) {
  CaseFolder folder;
  const std::wstring missing = folder.Write(L"\u30BD\\\u8868.xml", Course(DataFileTag(Referenced(L"\u80FD.dat"))));
  QuenlithRun notFound(missing);
  ASSERT_SHOWN(notFound);
  ASSERT_ONE_BOX(notFound);
  EXPECT_TRUE(IsErrorBox(notFound.Boxes()[0], AnsiOf(missing),
                         "File \"" + AnsiOf(folder.PathOf(L"\u30BD\\\u80FD.dat")) + "\" not found."));
  EXPECT_CLOSES_WITH_STATUS_0(notFound);

  const std::string root = Utf8Of(L"\u8868");
  const std::wstring misnamed = folder.Write(L"\u5341.xml", "<" + root + "><DataFileName>x</DataFileName></" + root + ">");
  QuenlithRun unknown(misnamed);
  ASSERT_SHOWN(unknown);
  ASSERT_ONE_BOX(unknown);
  EXPECT_TRUE(IsErrorBox(unknown.Boxes()[0], AnsiOf(misnamed), "Root Node \"" + AnsiOf(L"\u8868") + "\" is unknown"));
  EXPECT_CLOSES_WITH_STATUS_0(unknown);

  HANDLE writer = CreateFileW(missing.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  QuenlithRun held(missing);
  CloseHandle(writer);
  ASSERT_SHOWN(held);
  ASSERT_ONE_BOX(held);
  EXPECT_TRUE(IsExceptionBox(held.Boxes()[0], "Cannot open file " + AnsiOf(missing) + "."));
  EXPECT_EQ(PageOf(held, 0), (PageState{AnsiOf(L"\u8868.xml"), kInitialMemo}));
  EXPECT_CLOSES_WITH_STATUS_0(held);
}

}  // namespace
}  // namespace e2e
