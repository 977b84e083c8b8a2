// The command line as the program receives it: the parameter line that lblCmdLine shows and
// the descriptor path, seen through the error box that names it. Every descriptor written here
// has a misnamed root, so the box appears whenever the path names the file.
#include <gtest/gtest.h>

#include <ostream>

#include "support/CaseFolder.h"
#include "support/Expectations.h"
#include "support/TextMeasure.h"
#include "support/WindowQuery.h"

namespace e2e {
namespace {

constexpr char kMisnamedRoot[] = "<course/>";

// In every text, {dir} is the case folder (the program's current folder), {fwd} the same with
// forward slashes and {fwdTail} that without its drive.
struct CommandLineRow {
  const char* name;
  const char* arguments;      // after the program's name and one blank
  const char* parameterLine;
  const char* descriptorFile;  // created in the case folder; nullptr: none
  const char* descriptorPath;  // named by the error box; nullptr: no box at all
  const char* decoyFile = nullptr;  // created too, and never named
  const char* programName = nullptr;  // instead of the quoted executable path
  friend std::ostream& operator<<(std::ostream& out, const CommandLineRow& row) { return out << row.name; }
};

const CommandLineRow kRows[] = {
    {"SwitchAfterPath", "{dir}\\run.xml /silent", "....\\run.xml /silent", "run.xml", "{dir}\\run.xml"},
    {"QuotedPathWithBlanks", "\"{dir}\\My Data\\course 1.xml\"", "....\\course 1.xml", "My Data\\course 1.xml",
     "{dir}\\My Data\\course 1.xml"},
    {"SwitchBeforePath", "/silent {dir}\\run.xml", "....\\/silent {dir}\\run.xml", "run.xml", "{dir}\\run.xml"},
    {"LastPathWins", "a.xml b.xml", "....\\a.xml b.xml", "b.xml", "b.xml", "a.xml"},
    {"NameAlone", "run.xml", "....\\run.xml", "run.xml", "run.xml"},
    {"DriveRelative", "C:run.xml", "....\\run.xml", "run.xml", "C:run.xml"},
    {"ForwardSlashesDoNotSplit", "{fwd}/run.xml", "....\\{fwdTail}/run.xml", "run.xml", "{fwd}/run.xml"},
    {"LeadingSlashIsASwitch", "/out/run.xml", "....\\/out/run.xml", nullptr, nullptr},
    {"LeadingHyphenIsNoSwitch", "-silent", "....\\-silent", "-silent", "-silent"},
    {"TrailingBackslash", "{dir}\\", "....\\", nullptr, nullptr},
    {"PairOfQuotesIsSkipped", "\"\" x.xml", "....\\x.xml", "x.xml", "x.xml"},
    {"BlanksAndQuotePairsAreSkipped", "  \"\"\"\" \"\"  x.xml", "....\\x.xml", "x.xml", "x.xml"},
    {"TouchingStretchesJoin", "x\"y z\"w", "....\\xy zw", "xy zw", "xy zw"},
    {"LoneQuoteAtTheEnd", "a.xml \"", "....\\a.xml", "a.xml", "a.xml"},
    {"QuotedStretchRunsToTheEnd", "\"{dir}\\open end.xml", "....\\open end.xml", "open end.xml",
     "{dir}\\open end.xml"},
    {"QuotedBlank", "a.xml \" \"", "....\\a.xml  ", nullptr, nullptr, "a.xml"},
    {"TabSeparates", "a.xml\tb.xml", "....\\a.xml b.xml", "b.xml", "b.xml", "a.xml"},
    {"ControlCharacterSeparates", "a.xml\x01" "b.xml", "....\\a.xml b.xml", "b.xml", "b.xml", "a.xml"},
    {"SwitchesNeverChangeThePath", "a.xml /x b.xml /y", "....\\a.xml /x b.xml /y", "b.xml", "b.xml", "a.xml"},
    {"BackslashIsNoEscape", "x\\\"y z\"", "....\\y z", "x\\y z", "x\\y z"},
    {"AnsiLetters", "caf\xE9.xml", "....\\caf\xE9.xml", "caf\xE9.xml", "caf\xE9.xml"},
    {"BlanksOnly", "   ", "", nullptr, nullptr},
    {"Nothing", "", "", nullptr, nullptr},
    {"OwnNameIsNeverUsed", "run.xml", "....\\run.xml", "run.xml", "run.xml", "app.xml", "app.xml"},
    {"OwnNameWithQuotedStretch", "run.xml", "....\\run.xml", "run.xml", "run.xml", nullptr, "my\" own \"name"},
};

class CommandLineTable : public testing::TestWithParam<CommandLineRow> {
 protected:
  // Starts the program in the case folder with the row's command line.
  QuenlithRun Start() {
    const CommandLineRow& row = GetParam();
    for (const char* file : {row.descriptorFile, row.decoyFile}) {
      if (file) folder.Write(file, kMisnamedRoot);
    }
    RunOptions options;
    options.currentFolder = folder.Path();
    if (row.programName) options.programName = row.programName;
    return QuenlithRun(folder.Expand(row.arguments), options);
  }
  CaseFolder folder;
};

TEST_P(CommandLineTable, LabelShowsTheParameterLine) {
  QuenlithRun run = Start();
  ASSERT_SHOWN(run);
  const std::string expected = folder.Expand(GetParam().parameterLine);
  HWND label = run.View().lblCmdLine;
  EXPECT_EQ(TextOf(label), expected);
  const SIZE text = TextExtent(expected, Ampersand::Accelerator);
  EXPECT_EQ(GeometryOf(label).width, text.cx) << "the label is as wide as its text";
  EXPECT_EQ(GeometryOf(label).left, 16);
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

TEST_P(CommandLineTable, LastArgumentThatIsNoSwitchIsTheDescriptorPath) {
  QuenlithRun run = Start();
  ASSERT_SHOWN(run);
  const CommandLineRow& row = GetParam();
  if (row.descriptorPath) {
    ASSERT_ONE_BOX(run);
    EXPECT_EQ(LinesOf(run.Boxes()[0].content.text)[0], "File: " + folder.Expand(row.descriptorPath));
  } else {
    EXPECT_NO_BOX(run);
    EXPECT_EQ(PageCaptions(run.View())[0], "---------");
  }
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLineTable, testing::ValuesIn(kRows), RowName());

// A label takes "&" as an accelerator mark: the ampersand is not drawn (the label is as wide as
// the text without it) and "&&" draws one; the descriptor path keeps the text as given.
struct AmpersandRow {
  const char* name;
  const char* file;
  const char* drawnAs;
  friend std::ostream& operator<<(std::ostream& out, const AmpersandRow& row) { return out << row.name; }
};

class AmpersandInParameterLine : public testing::TestWithParam<AmpersandRow> {};

TEST_P(AmpersandInParameterLine, MarksAnAcceleratorInTheLabelOnly) {
  const AmpersandRow& row = GetParam();
  CaseFolder folder;
  const std::string path = folder.Write(row.file, kMisnamedRoot);
  QuenlithRun run(path);
  ASSERT_SHOWN(run);
  HWND label = run.View().lblCmdLine;
  EXPECT_EQ(TextOf(label), "....\\" + std::string(row.file));
  EXPECT_EQ(GeometryOf(label).width, TextExtent(row.drawnAs, Ampersand::Plain).cx);
  EXPECT_NE(GeometryOf(label).width, TextExtent("....\\" + std::string(row.file), Ampersand::Plain).cx);
  ASSERT_ONE_BOX(run);
  EXPECT_EQ(LinesOf(run.Boxes()[0].content.text)[0], "File: " + path);
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, AmpersandInParameterLine,
                         testing::Values(AmpersandRow{"Single", "r&d.xml", "....\\rd.xml"},
                                         AmpersandRow{"Doubled", "r&&d.xml", "....\\r&d.xml"}),
                         RowName());

TEST(LongParameterLine, LabelReachesPastTheClientAreaAndTheWindowScrollsSideways) {
  const std::string argument = "/" + std::string(160, 'w');
  QuenlithRun run(argument);
  ASSERT_SHOWN(run);
  HWND label = run.View().lblCmdLine;
  const long width = TextExtent("....\\" + argument, Ampersand::Accelerator).cx;
  EXPECT_EQ(GeometryOf(label).width, width);
  ASSERT_GT(16 + width, 736) << "the line must reach past the window for this case";
  EXPECT_TRUE(HasStyle(run.View().window, WS_HSCROLL));
  EXPECT_EQ(GeometryOf(run.View().window), (Geometry{341, 179, 736, 419})) << "the window keeps its size";
  EXPECT_CLOSES_WITH_STATUS_0(run);
}

}  // namespace
}  // namespace e2e
