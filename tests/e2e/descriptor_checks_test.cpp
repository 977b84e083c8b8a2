// The checks the load sequence makes on a parsed descriptor, seen from outside: which
// descriptors hand the data file over and which end in the error box, with which message. The
// descriptor's own text is on page 1 in every case.
#include <gtest/gtest.h>

#include <ostream>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/HandOver.h"

namespace e2e {
namespace {

constexpr char kData[] = "the data\r\n";

struct DescriptorRow {
  const char* name;
  const char* descriptor;
  const char* message;  // the error box's message; nullptr: the data file is handed over
  friend std::ostream& operator<<(std::ostream& out, const DescriptorRow& row) { return out << row.name; }
};

class DescriptorChecks : public testing::TestWithParam<DescriptorRow> {};

TEST_P(DescriptorChecks, HandOverOrReport) {
  const DescriptorRow& row = GetParam();
  CaseFolder folder;
  const std::string path = folder.Write("run.xml", row.descriptor);
  folder.Write("run.dat", kData);
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  EXPECT_EQ(PageOf(run, 0), (PageState{"run.xml", AsShown(row.descriptor)}));
  if (row.message) {
    ASSERT_ONE_BOX(run);
    EXPECT_TRUE(IsErrorBox(run.Boxes()[0], path, folder.Expand(row.message)));
    EXPECT_EQ(PageOf(run, 1), (PageState{kInitialCaption2, kInitialMemo}));
  } else {
    EXPECT_NO_BOX(run);
    EXPECT_EQ(PageOf(run, 1), (PageState{"run.dat", kData}));
  }
  EXPECT_TRUE(folder.Exists("run.xml") && folder.Exists("run.dat")) << "no delete flag, nothing deleted";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

// The root's name, lowered in A to Z only, must be generalcourse; the message names it as written.
// The name is checked before the content: an empty root of another name is unknown, not empty.
INSTANTIATE_TEST_SUITE_P(
    RootName, DescriptorChecks,
    testing::Values(
        DescriptorRow{"Lower", "<generalcourse><DataFileName>run.dat</DataFileName></generalcourse>", nullptr},
        DescriptorRow{"Capitalised", "<GeneralCourse><DataFileName>run.dat</DataFileName></GeneralCourse>", nullptr},
        DescriptorRow{"Upper", "<GENERALCOURSE><DataFileName>run.dat</DataFileName></GENERALCOURSE>", nullptr},
        DescriptorRow{"PrefixedAndDeclared",
                      "<gc:generalcourse xmlns:gc=\"urn:quenlith\"><DataFileName>run.dat</DataFileName>"
                      "</gc:generalcourse>",
                      "Root Node \"gc:generalcourse\" is unknown"},
        DescriptorRow{"Hyphenated", "<general-course><DataFileName>run.dat</DataFileName></general-course>",
                      "Root Node \"general-course\" is unknown"},
        DescriptorRow{"Longer", "<GeneralCourses><DataFileName>run.dat</DataFileName></GeneralCourses>",
                      "Root Node \"GeneralCourses\" is unknown"},
        DescriptorRow{"Other", "<Course><DataFileName>run.dat</DataFileName></Course>",
                      "Root Node \"Course\" is unknown"},
        DescriptorRow{"OtherAndEmpty", "<course/>", "Root Node \"course\" is unknown"}),
    RowName());

// White space alone is no content; a comment is, and then the tag is missing.
INSTANTIATE_TEST_SUITE_P(
    RootContent, DescriptorChecks,
    testing::Values(DescriptorRow{"EmptyElement", "<generalcourse/>", "No Data"},
                    DescriptorRow{"StartAndEndTag", "<generalcourse></generalcourse>", "No Data"},
                    DescriptorRow{"WhiteSpaceOnly", "<generalcourse>\r\n \t \r\n</generalcourse>\r\n", "No Data"},
                    DescriptorRow{"AttributesOnly", "<generalcourse a=\"1\" DataFileName=\"run.dat\"/>", "No Data"},
                    DescriptorRow{"CommentOnly", "<generalcourse><!-- run.dat --></generalcourse>",
                                  "Tag \"DataFileName\" is missing"},
                    DescriptorRow{"TextOnly", "<generalcourse>run.dat</generalcourse>",
                                  "Tag \"DataFileName\" is missing"}),
    RowName());

// A tag that is there but yields no text is missing all the same.
INSTANTIATE_TEST_SUITE_P(
    DataFileNameTag, DescriptorChecks,
    testing::Values(
        DescriptorRow{"EmptyElement", "<generalcourse><DataFileName/></generalcourse>", "Tag \"DataFileName\" is missing"},
        DescriptorRow{"BlanksAndLineBreaks", "<generalcourse><DataFileName> \r\n </DataFileName></generalcourse>",
                      "Tag \"DataFileName\" is missing"},
        DescriptorRow{"OtherCase", "<generalcourse><datafilename>run.dat</datafilename></generalcourse>",
                      "Tag \"DataFileName\" is missing"},
        DescriptorRow{"FirstOfTwoIsEmpty",
                      "<generalcourse><DataFileName/><DataFileName>run.dat</DataFileName></generalcourse>",
                      "Tag \"DataFileName\" is missing"},
        DescriptorRow{"CharacterReferences",
                      "<generalcourse><DataFileName>r&#117;n&#x2E;dat</DataFileName></generalcourse>", nullptr},
        DescriptorRow{"Utf8ByteOrderMark", "\xEF\xBB\xBF<generalcourse><DataFileName>run.dat</DataFileName></generalcourse>",
                      nullptr}),
    RowName());

// Descriptors that never reach the checks: one without an element parses and is reported with
// a message of the program's own; one that is not well-formed is reported with the line of the
// fault. Either way its text is on page 1 before the box comes.
struct RejectedRow {
  const char* name;
  const char* descriptor;
  int line;  // of the parse failure; 0: the document parses but has no root element
  friend std::ostream& operator<<(std::ostream& out, const RejectedRow& row) { return out << row.name; }
};

class RejectedDescriptor : public testing::TestWithParam<RejectedRow> {};

TEST_P(RejectedDescriptor, IsShownAndReported) {
  const RejectedRow& row = GetParam();
  CaseFolder folder;
  const std::string path = folder.Write("run.xml", row.descriptor);
  folder.Write("run.dat", kData);
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  ASSERT_ONE_BOX(run);
  if (row.line == 0) {
    EXPECT_TRUE(IsErrorBoxWithSomeMessage(run.Boxes()[0], path));
  } else {
    EXPECT_TRUE(IsParseErrorBox(run.Boxes()[0], path, row.line));
  }
  EXPECT_EQ(PageOf(run, 0), (PageState{"run.xml", AsShown(row.descriptor)}));
  EXPECT_EQ(PageOf(run, 1), (PageState{kInitialCaption2, kInitialMemo}));
  EXPECT_EQ(folder.Read("run.xml"), std::optional<std::string>(row.descriptor));
  EXPECT_TRUE(folder.Exists("run.dat"));
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(WithoutRoot, RejectedDescriptor,
                         testing::Values(RejectedRow{"EmptyFile", "", 0}, RejectedRow{"WhiteSpaceOnly", " \r\n\t\r\n", 0},
                                         RejectedRow{"DeclarationOnly", "<?xml version=\"1.0\"?>\r\n", 0},
                                         RejectedRow{"CommentOnly", "<!-- <generalcourse/> -->", 0},
                                         RejectedRow{"ProcessingInstructionOnly", "<?generalcourse run.dat?>\r\n", 0}),
                         RowName());

INSTANTIATE_TEST_SUITE_P(
    NotWellFormed, RejectedDescriptor,
    testing::Values(
        RejectedRow{"MismatchedEndTag",
                    "<generalcourse>\r\n  <DataFileName>run.dat</DataFileName>\r\n"
                    "  <DeleteAfterLoad>true</DeleteAfterLoad>\r\n</generalcours>\r\n",
                    4},
        RejectedRow{"TextBeforeRoot", "text\r\n<generalcourse/>\r\n", 1},
        RejectedRow{"TextAfterRoot",
                    "<generalcourse>\r\n  <DataFileName>run.dat</DataFileName>\r\n</generalcourse>\r\ntext\r\n", 4},
        RejectedRow{"SecondTopLevelElement", "<generalcourse/>\r\n\r\n<generalcourse/>\r\n", 3},
        RejectedRow{"UndeclaredPrefix",
                    "<generalcourse>\r\n\r\n  <p:DataFileName>run.dat</p:DataFileName>\r\n</generalcourse>\r\n", 3},
        RejectedRow{"InvalidUtf8", "<generalcourse>\r\n  <DataFileName>\xC3\x28.dat</DataFileName>\r\n</generalcourse>", 2},
        RejectedRow{"LoneCarriageReturnsCountAsLineBreaks",
                    "<generalcourse>\r  <DataFileName>run.dat</DataFileName>\r</generalcours>\r", 3},
        RejectedRow{"LineFeedsOnly", "<generalcourse>\n<DataFileName>run.dat</DataFileName>\n<a b=1/>\n</generalcourse>",
                    3}),
    RowName());

}  // namespace
}  // namespace e2e
