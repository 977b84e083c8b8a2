// The load sequence's outcomes, one row per way it can end: what the user is told, what the two
// pages show, and whether the files are gone. Every descriptor that names a data file asks for
// deletion, so "not deleted" is a real check; files that stay are checked unchanged.
#include <gtest/gtest.h>

#include <ostream>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/HandOver.h"

namespace e2e {
namespace {

// Written to run.dat for every row, then compared with the second page when it is filled and with
// the file when it has to stay.
constexpr char kData[] = "first line\r\nsecond line\r\n";
constexpr char kDeleting[] =
    "<generalcourse>\r\n  <DataFileName>run.dat</DataFileName>\r\n  <DeleteAfterLoad>true</DeleteAfterLoad>\r\n"
    "</generalcourse>\r\n";

// Selects the check in the test's switch and with it the row field that counts. ErrorBox and
// ExceptionBox compare message, ParseErrorBox compares parseLine, and ErrorBoxOwnMessage leaves
// the wording open.
enum class Told { Nothing, ErrorBox, ParseErrorBox, ErrorBoxOwnMessage, ExceptionBox };
enum class Held { Nothing, Descriptor, DataFile };  // held open for writing by the test
// CaptionOnly is the state after a file could not be opened: the page already carries the file's
// name, but its memo still has the initial text.
enum class Shown { Initial, CaptionOnly, Filled };

// One run of the program: what it is given, followed by what must be seen afterwards. A new row
// needs no new code as long as its outcome can be put in terms of Told, Held and Shown.
struct OutcomeRow {
  // Becomes part of the test's name, so it has to be unique within kRows and consist of letters,
  // digits and underscores.
  const char* name;
  // Written even if argument is null or names another file, so those rows can show that run.xml
  // was left alone.
  const char* descriptor;  // the text of run.xml
  const char* argument;    // nullptr: none; {dir} is the case folder
  Held held;
  Told told;
  // {dir} is expanded here as in argument. It stays null where the row checks no particular text.
  const char* message;     // ErrorBox: the message; ExceptionBox: the text shown
  int parseLine;           // ParseErrorBox: the line number
  Shown page1;
  // Null where page1 is Initial, since Expected then takes the initial caption instead.
  const char* caption1;
  // There is no caption field for this page: run.dat is the only data file that any row gets as
  // far as showing.
  Shown page2;
  // Covers both files at once; no row expects one to be deleted and the other kept.
  bool deleted;
  // Lets gtest print the row's name for a failing parameter instead of a dump of the struct's
  // bytes.
  friend std::ostream& operator<<(std::ostream& out, const OutcomeRow& row) { return out << row.name; }
};

// The rows follow the load sequence, each failing one step later than those before it: finding the
// descriptor, opening it, parsing it, checking root, child nodes and tags, then finding and
// opening the data file. A missing descriptor ends silently, whereas "*.xml" passes the search
// because it matches run.xml and fails only on opening. NoRootElement and RootWithoutChildNodes
// mention run.dat in a comment or an attribute, which must not count as naming it. Only the last
// row, with both pages filled and the flag set, deletes.
const OutcomeRow kRows[] = {
    {"NoArgument", kDeleting, nullptr, Held::Nothing, Told::Nothing, nullptr, 0, Shown::Initial, nullptr,
     Shown::Initial, false},
    {"DescriptorMissing", kDeleting, "{dir}\\missing.xml", Held::Nothing, Told::Nothing, nullptr, 0, Shown::Initial,
     nullptr, Shown::Initial, false},
    {"DescriptorHeldOpenForWriting", kDeleting, "{dir}\\run.xml", Held::Descriptor, Told::ExceptionBox,
     "Cannot open file {dir}\\run.xml.", 0, Shown::CaptionOnly, "run.xml", Shown::Initial, false},
    {"WildcardMatchesButCannotBeOpened", kDeleting, "{dir}\\*.xml", Held::Nothing, Told::ExceptionBox,
     "Cannot open file {dir}\\*.xml.", 0, Shown::CaptionOnly, "*.xml", Shown::Initial, false},
    {"DescriptorNotWellFormed",
     "<generalcourse>\r\n  <DataFileName>run.dat</DataFileName>\r\n  <DeleteAfterLoad>true</DeleteAfterLoad>\r\n"
     "</generalcours>\r\n",
     "{dir}\\run.xml", Held::Nothing, Told::ParseErrorBox, nullptr, 4, Shown::Filled, "run.xml", Shown::Initial,
     false},
    {"NoRootElement", "<?xml version=\"1.0\"?>\r\n<!-- <DataFileName>run.dat</DataFileName> -->\r\n",
     "{dir}\\run.xml", Held::Nothing, Told::ErrorBoxOwnMessage, nullptr, 0, Shown::Filled, "run.xml",
     Shown::Initial, false},
    {"RootMisnamed",
     "<course>\r\n  <DataFileName>run.dat</DataFileName>\r\n  <DeleteAfterLoad>true</DeleteAfterLoad>\r\n</course>\r\n",
     "{dir}\\run.xml", Held::Nothing, Told::ErrorBox, "Root Node \"course\" is unknown", 0, Shown::Filled, "run.xml",
     Shown::Initial, false},
    {"RootWithoutChildNodes", "<generalcourse DataFileName=\"run.dat\" DeleteAfterLoad=\"true\"/>\r\n",
     "{dir}\\run.xml", Held::Nothing, Told::ErrorBox, "No Data", 0, Shown::Filled, "run.xml", Shown::Initial, false},
    {"DataFileNameMissing", "<generalcourse>\r\n  <DeleteAfterLoad>true</DeleteAfterLoad>\r\n</generalcourse>\r\n",
     "{dir}\\run.xml", Held::Nothing, Told::ErrorBox, "Tag \"DataFileName\" is missing", 0, Shown::Filled,
     "run.xml", Shown::Initial, false},
    {"DataFileMissing",
     "<generalcourse>\r\n  <DataFileName>gone.dat</DataFileName>\r\n  <DeleteAfterLoad>true</DeleteAfterLoad>\r\n"
     "</generalcourse>\r\n",
     "{dir}\\run.xml", Held::Nothing, Told::ErrorBox, "File \"{dir}\\gone.dat\" not found.", 0, Shown::Filled,
     "run.xml", Shown::Initial, false},
    {"DataFileHeldOpenForWriting", kDeleting, "{dir}\\run.xml", Held::DataFile, Told::ExceptionBox,
     "Cannot open file {dir}\\run.dat.", 0, Shown::Filled, "run.xml", Shown::CaptionOnly, false},
    {"LoadedWithoutDeleteFlag", "<generalcourse>\r\n  <DataFileName>run.dat</DataFileName>\r\n</generalcourse>\r\n",
     "{dir}\\run.xml", Held::Nothing, Told::Nothing, nullptr, 0, Shown::Filled, "run.xml", Shown::Filled, false},
    {"LoadedAndDeleted", kDeleting, "{dir}\\run.xml", Held::Nothing, Told::Nothing, nullptr, 0, Shown::Filled,
     "run.xml", Shown::Filled, true},
};

// A write handle on a file, as a host that is still writing it holds it.
class HeldForWriting {
 public:
  // The file must exist already, because OPEN_EXISTING creates nothing. While this handle has
  // write access, any other open that does not share writing fails with a sharing violation, even
  // though this side permits reading and writing. FILE_SHARE_DELETE is left out, so the file
  // cannot be deleted in the meantime either.
  explicit HeldForWriting(const std::string& path)
      : handle_(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldForWriting() {
    // CreateFileA reports failure with INVALID_HANDLE_VALUE, not null, so this is the value that
    // means there is nothing to close.
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  // A copy would close the same handle a second time.
  HeldForWriting(const HeldForWriting&) = delete;
  HeldForWriting& operator=(const HeldForWriting&) = delete;
  bool Holds() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Builds the expected page from a row. For example, CaptionOnly with "run.xml" gives that caption
// over kInitialMemo, and content is ignored. Only Filled uses content, passed through AsShown
// because a memo need not show a file's bytes exactly as they are.
PageState Expected(Shown shown, const char* caption, const char* initialCaption, const char* content) {
  switch (shown) {
    case Shown::Initial: return {initialCaption, kInitialMemo};
    case Shown::CaptionOnly: return {caption, kInitialMemo};
    case Shown::Filled: return {caption, AsShown(content)};
  }
  // Reached only by a value outside the enum; the switch has no default and handles each
  // enumerator.
  return {};
}

class LoadOutcome : public testing::TestWithParam<OutcomeRow> {};

TEST_P(LoadOutcome, TellsShowsAndDeletesAsTheStepsDecide) {
  const OutcomeRow& row = GetParam();
  CaseFolder folder;
  const std::string descriptor = folder.Write("run.xml", row.descriptor);
  const std::string data = folder.Write("run.dat", kData);
  const std::string descriptorPath = row.argument ? folder.Expand(row.argument) : "";
  // Optional because most rows hold nothing, and because the handle has to be released before the
  // end of the test. HeldForWriting cannot be copied, so emplace constructs it in place.
  std::optional<HeldForWriting> held;
  if (row.held != Held::Nothing) {
    held.emplace(row.held == Held::Descriptor ? descriptor : data);
    // Without this check, a handle that failed to open would let the program load normally, and
    // the row would fail for a misleading reason.
    ASSERT_TRUE(held->Holds());
  }
  RunOptions options;
  options.currentFolder = folder.Path();
  // Started only after the files are written and the handle is held, so the program meets the
  // row's conditions from its first access.
  QuenlithRun run(descriptorPath, options);
  ASSERT_SHOWN(run);

  if (row.told == Told::Nothing) {
    EXPECT_NO_BOX(run);
  } else {
    ASSERT_ONE_BOX(run);
    // Indexing is valid because ASSERT_ONE_BOX has already ended the test for any other number of
    // boxes.
    const SeenBox& box = run.Boxes()[0];
    switch (row.told) {
      case Told::ErrorBox: EXPECT_TRUE(IsErrorBox(box, descriptorPath, folder.Expand(row.message))); break;
      case Told::ParseErrorBox: EXPECT_TRUE(IsParseErrorBox(box, descriptorPath, row.parseLine)); break;
      case Told::ErrorBoxOwnMessage: EXPECT_TRUE(IsErrorBoxWithSomeMessage(box, descriptorPath)); break;
      case Told::ExceptionBox: EXPECT_TRUE(IsExceptionBox(box, folder.Expand(row.message))); break;
      // Cannot occur in this branch; it is listed so that the switch names every value of Told.
      case Told::Nothing: break;
    }
  }
  EXPECT_EQ(PageOf(run, 0), Expected(row.page1, row.caption1, kInitialCaption1, row.descriptor));
  EXPECT_EQ(PageOf(run, 1), Expected(row.page2, "run.dat", kInitialCaption2, kData));
  // Released only after the pages are compared, when the program has made its attempt, and before
  // the files are read back below.
  held.reset();

  if (row.deleted) {
    EXPECT_FALSE(folder.Exists("run.xml"));
    EXPECT_FALSE(folder.Exists("run.dat"));
  } else {
    // Comparing with a filled optional checks in one step that the file still exists and that its
    // bytes are the ones written.
    EXPECT_EQ(folder.Read("run.xml"), std::optional<std::string>(row.descriptor)) << "descriptor unchanged";
    EXPECT_EQ(folder.Read("run.dat"), std::optional<std::string>(kData)) << "data file unchanged";
  }
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, LoadOutcome, testing::ValuesIn(kRows), RowName());

}  // namespace
}  // namespace e2e
