// Successful hand-overs: both pages filled, and the files deleted when the descriptor asks.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/FolderWatch.h"
#include "support/HandOver.h"
#include "support/WindowsPath.h"
#include "support/WindowQuery.h"

namespace e2e {
namespace {

// Runs Quenlith on descriptors it can load and compares the window with what is left on disk. A
// hand-over case writes its files into its own CaseFolder, starts QuenlithRun on the descriptor's
// path, and then compares page 0 with the descriptor and page 1 with the data file. The folder is
// examined while the window is still open, so a deletion seen there belongs to the load and not to
// closing. One case exercises FolderWatch alone, because the deletion-order case relies on it.
// kData breaks its lines with CR LF, as the memo does, so it can be compared unchanged.
constexpr char kData[] = "Week 1\r\nExercise 1: 17 points\r\n";

// The descriptor is spelled out here with an XML declaration, a comment and a Title tag besides
// the two tags that matter. Page 0 must show all of it as written, not only the parts the program
// uses.
TEST(HandOver, TypicalHostShowsBothFilesAndDeletesThem) {
  CaseFolder folder;
  const std::string descriptor =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<generalcourse>\r\n"
      "  <!-- written by the host -->\r\n"
      "  <DataFileName>run.dat</DataFileName>\r\n"
      "  <DeleteAfterLoad>true</DeleteAfterLoad>\r\n"
      "  <Title>Week 1</Title>\r\n"
      "</generalcourse>\r\n";
  const std::string path = folder.Write("run.xml", descriptor);
  folder.Write("run.dat", kData);
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  // The label shows four dots in place of the folder, so the expected text does not depend on
  // where the case folder lies.
  EXPECT_EQ(TextOf(run.View().lblCmdLine), "....\\run.xml");
  EXPECT_EQ(PageOf(run, 0), (PageState{"run.xml", descriptor}));
  EXPECT_EQ(PageOf(run, 1), (PageState{"run.dat", kData}));
  EXPECT_FALSE(folder.Exists("run.xml"));
  EXPECT_FALSE(folder.Exists("run.dat"));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// The watch reports removals in the order they happened, whatever the order of the names.
TEST(FolderWatch, ReportsRemovalsInTheOrderTheyHappen) {
  CaseFolder folder;
  // Neither ascending nor descending by name, so a watch that returned sorted names would fail.
  const std::vector<std::wstring> order = {L"c.dat", L"a.xml", L"d.xml", L"b.dat"};
  for (const std::wstring& name : order) folder.Write(name, "x");
  FolderWatch watch(folder.Path());
  // Stops at the first failed deletion, since the wait below would otherwise be for a removal that
  // never happens.
  for (const std::wstring& name : order) ASSERT_TRUE(DeleteFileW(folder.PathOf(name).c_str())) << Utf8Of(name);
  EXPECT_EQ(watch.RemovalsUntil(order, Milliseconds(20000)), order);
}

// A host that watches its folder sees the descriptor go first, then the data file. The watch
// begins before Quenlith starts.
TEST(HandOver, DeletesTheDescriptorFirstThenTheDataFile) {
  CaseFolder folder;
  const std::string path = folder.Write("run.xml", Course(DataFileTag("run.dat") + DeleteTag("true")));
  folder.Write("run.dat", kData);
  FolderWatch watch(folder.Path());
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  // The order cannot be told from the folder afterwards, when both files are gone. The list passed
  // in says which removals to wait for; the order is checked by comparing the result.
  EXPECT_EQ(watch.RemovalsUntil({L"run.xml", L"run.dat"}, Milliseconds(20000)),
            (std::vector<std::wstring>{L"run.xml", L"run.dat"}));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// True when the text's first character is T or t; anything else, or no tag, deletes nothing.
struct DeleteFlagRow {
  const char* name;
  const char* tagText;  // nullptr: no DeleteAfterLoad tag
  bool deleted;
  // GoogleTest prints a failing row through this operator; without it the message would show the
  // raw bytes of the struct.
  friend std::ostream& operator<<(std::ostream& out, const DeleteFlagRow& row) { return out << row.name; }
};

class DeleteAfterLoadText : public testing::TestWithParam<DeleteFlagRow> {};

TEST_P(DeleteAfterLoadText, DecidesWhetherBothFilesGo) {
  const DeleteFlagRow& row = GetParam();
  CaseFolder folder;
  // An empty tagText is not nullptr, so the EmptyTag row still writes a tag, with no text in it;
  // only NoTag leaves the tag out.
  const std::string descriptor = Course(DataFileTag("run.dat") + (row.tagText ? DeleteTag(row.tagText) : ""));
  const std::string path = folder.Write("run.xml", descriptor);
  folder.Write("run.dat", kData);
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  EXPECT_EQ(PageOf(run, 0), (PageState{"run.xml", descriptor}));
  EXPECT_EQ(PageOf(run, 1), (PageState{"run.dat", kData}));
  EXPECT_EQ(folder.Exists("run.xml"), !row.deleted);
  EXPECT_EQ(folder.Exists("run.dat"), !row.deleted);
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// Only the first character counts: "Tuesday" deletes because it begins with T, while " true" keeps
// both files because its first character is a blank, which is not trimmed.
INSTANTIATE_TEST_SUITE_P(Rows, DeleteAfterLoadText,
                         testing::Values(DeleteFlagRow{"LowerTrue", "true", true},
                                         DeleteFlagRow{"CapitalTrue", "True", true},
                                         DeleteFlagRow{"LetterT", "T", true},
                                         DeleteFlagRow{"Tuesday", "Tuesday", true},
                                         DeleteFlagRow{"False", "false", false},
                                         DeleteFlagRow{"One", "1", false},
                                         DeleteFlagRow{"Yes", "yes", false},
                                         DeleteFlagRow{"BlankBeforeTrue", " true", false},
                                         DeleteFlagRow{"EmptyTag", "", false},
                                         DeleteFlagRow{"NoTag", nullptr, false}),
                         RowName());

TEST(HandOver, ReadOnlyDescriptorStaysWhileTheDataFileIsDeleted) {
  CaseFolder folder;
  const std::string descriptor = Course(DataFileTag("run.dat") + DeleteTag("true"));
  const std::string path = folder.Write("run.xml", descriptor);
  folder.Write("run.dat", kData);
  // Set after the file is written, since Windows refuses to open a read-only file for writing. It
  // also refuses to delete one, which makes the program's deletion of the descriptor fail.
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run) << "a failed deletion is silent";
  EXPECT_EQ(PageOf(run, 0), (PageState{"run.xml", descriptor}));
  EXPECT_EQ(PageOf(run, 1), (PageState{"run.dat", kData}));
  EXPECT_EQ(folder.Read("run.xml"), std::optional<std::string>(descriptor));
  // The data file goes although the descriptor could not be deleted: one failure does not stop the
  // other deletion.
  EXPECT_FALSE(folder.Exists("run.dat"));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// Both pages load from the same file, so the second load has to come before the deletion;
// otherwise page 1 could not show the text.
TEST(HandOver, DescriptorNamingItselfIsShownTwiceAndDeletedOnce) {
  CaseFolder folder;
  const std::string descriptor = Course(DataFileTag("run.xml") + DeleteTag("true"));
  const std::string path = folder.Write("run.xml", descriptor);
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  EXPECT_EQ(PageOf(run, 0), (PageState{"run.xml", descriptor}));
  EXPECT_EQ(PageOf(run, 1), (PageState{"run.xml", descriptor}));
  EXPECT_FALSE(folder.Exists("run.xml"));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// The data file is shown as 8-bit text up to its first zero byte, one line per line break of
// any kind, with no regard to byte-order marks.
struct DataTextRow {
  const char* name;
  std::string bytes;
  std::string shown;
  friend std::ostream& operator<<(std::ostream& out, const DataTextRow& row) { return out << row.name; }
};

class DataFileText : public testing::TestWithParam<DataTextRow> {};

TEST_P(DataFileText, IsShownAsLinesOfText) {
  const DataTextRow& row = GetParam();
  CaseFolder folder;
  // Without a DeleteAfterLoad tag the data file stays, so its bytes can be read back after the
  // load.
  const std::string path = folder.Write("run.xml", Course(DataFileTag("run.dat")));
  folder.Write("run.dat", row.bytes);
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  EXPECT_EQ(PageOf(run, 1), (PageState{"run.dat", row.shown}));
  EXPECT_EQ(folder.Read("run.dat"), std::optional<std::string>(row.bytes)) << "the file is never written";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

using namespace std::string_literals;
// The s suffix keeps zero bytes in the string; a plain literal would be cut at the first one, and
// the rows would no longer test where the text ends. Only CR followed by LF counts as a single
// break: "\n\n\r\r\n" is LF, LF, CR and CR LF, so four breaks are shown. The UTF-16 rows stop at
// their first zero byte, after three bytes in little-endian order and after two in big-endian. The
// literals with \xDF are split before the e, which would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Rows, DataFileText,
    testing::Values(DataTextRow{"CarriageReturnLineFeed", "a\r\nb\r\nc", "a\r\nb\r\nc"},
                    DataTextRow{"LineFeedOnly", "a\nb\nc\n", "a\r\nb\r\nc\r\n"},
                    DataTextRow{"CarriageReturnOnly", "a\rb\rc\r", "a\r\nb\r\nc\r\n"},
                    DataTextRow{"LineFeedThenCarriageReturnIsTwoBreaks", "a\n\rb", "a\r\n\r\nb"},
                    DataTextRow{"EmptyLines", "\n\n\r\r\n", "\r\n\r\n\r\n\r\n"},
                    DataTextRow{"Empty", "", ""},
                    DataTextRow{"Utf16LittleEndian", "\xFF\xFEh\0i\0\r\0\n\0"s, "\xFF\xFEh"},
                    DataTextRow{"Utf16BigEndian", "\xFE\xFF\0h\0i"s, "\xFE\xFF"},
                    DataTextRow{"Utf8ByteOrderMarkStays", "\xEF\xBB\xBFok", "\xEF\xBB\xBFok"},
                    DataTextRow{"EndsBeforeFirstZeroByte", "visible\r\n\0hidden\r\n"s, "visible\r\n"},
                    DataTextRow{"AnsiLetters", "Gr\xFC\xDF" "e \x80 \xE9t\xE9", "Gr\xFC\xDF" "e \x80 \xE9t\xE9"}),
    RowName());

// An existing file is never taken as missing, whatever its last-write time: also outside what
// the DOS date format holds (1980 to 2107).
struct StampRow {
  const char* name;
  // Which of the two files gets the stamp; the other keeps the time at which it was written.
  const char* file;
  SYSTEMTIME stamp;
  friend std::ostream& operator<<(std::ostream& out, const StampRow& row) { return out << row.name; }
};

class LastWriteTime : public testing::TestWithParam<StampRow> {};

TEST_P(LastWriteTime, DoesNotHideAnExistingFile) {
  const StampRow& row = GetParam();
  CaseFolder folder;
  const std::string descriptor = Course(DataFileTag("run.dat") + DeleteTag("true"));
  const std::string path = folder.Write("run.xml", descriptor);
  folder.Write("run.dat", kData);
  // Set after both writes, because writing a file renews its last-write time. If the stamp cannot
  // be set the case ends here, rather than passing with an ordinary date.
  ASSERT_TRUE(SetLastWriteTime(folder.PathOf(row.file), row.stamp)) << SystemErrorText(GetLastError());
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  EXPECT_NO_BOX(run);
  EXPECT_EQ(PageOf(run, 0), (PageState{"run.xml", descriptor}));
  EXPECT_EQ(PageOf(run, 1), (PageState{"run.dat", kData}));
  EXPECT_FALSE(folder.Exists("run.xml"));
  EXPECT_FALSE(folder.Exists("run.dat"));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// The SYSTEMTIME fields run year, month, day of week, day, hour, minute, second, millisecond; the
// day of week is left at 0. The rows sit close to the limits: 1979-12-31 23:59:59 is one second
// before the DOS range, and 2108-01-01 00:00:01 is just past it. 2107-12-31 23:59:58 is the last
// time the format can hold, as it counts seconds in steps of two.
INSTANTIATE_TEST_SUITE_P(
    Rows, LastWriteTime,
    testing::Values(StampRow{"DescriptorBefore1980", "run.xml", {1979, 12, 0, 31, 23, 59, 59, 0}},
                    StampRow{"DescriptorIn1970", "run.xml", {1970, 1, 0, 2, 0, 0, 0, 0}},
                    StampRow{"DataFileBefore1980", "run.dat", {1975, 6, 0, 15, 12, 0, 0, 0}},
                    StampRow{"DataFileAfter2107", "run.dat", {2108, 1, 0, 1, 0, 0, 1, 0}},
                    StampRow{"DescriptorLastDosDay", "run.xml", {2107, 12, 0, 31, 23, 59, 58, 0}}),
    RowName());

}  // namespace
}  // namespace e2e
