#include <gtest/gtest.h>

#include "os/CodePage.h"
#include "rtl/CommandLine.h"
#include "shell/CommandLineIntake.h"
#include "support/FakeCodePages.h"
#include "support/RandomTexts.h"

namespace {

struct IntakeCase {
  const char* name;
  const char* afterProgram;  // the command line after the program's own name
  std::vector<std::string> arguments;
  const char* parameterLine;
  const char* descriptorPath;
};

const IntakeCase kIntakeCases[] = {
    {"PathAndSwitch", R"(C:\out\run.xml /silent)", {R"(C:\out\run.xml)", "/silent"}, R"(....\run.xml /silent)", R"(C:\out\run.xml)"},
    {"QuotedBlanks", R"("C:\My Data\course 1.xml")", {R"(C:\My Data\course 1.xml)"}, R"(....\course 1.xml)", R"(C:\My Data\course 1.xml)"},
    {"SwitchFirst", R"(/silent C:\out\run.xml)", {"/silent", R"(C:\out\run.xml)"}, R"(....\/silent C:\out\run.xml)", R"(C:\out\run.xml)"},
    {"LastCandidateWins", "a.xml b.xml", {"a.xml", "b.xml"}, R"(....\a.xml b.xml)", "b.xml"},
    {"NoFolder", "run.xml", {"run.xml"}, R"(....\run.xml)", "run.xml"},
    {"DriveColon", "D:run.xml", {"D:run.xml"}, R"(....\run.xml)", "D:run.xml"},
    {"ForwardSlashes", "C:/out/run.xml", {"C:/out/run.xml"}, R"(....\/out/run.xml)", "C:/out/run.xml"},
    {"SlashIsSwitch", "/out/run.xml", {"/out/run.xml"}, R"(....\/out/run.xml)", ""},
    {"HyphenIsNoSwitch", "-silent", {"-silent"}, R"(....\-silent)", "-silent"},
    {"TrailingBackslash", R"(C:\out\)", {R"(C:\out\)"}, R"(....\)", R"(C:\out\)"},
    {"PairOfQuotesAlone", R"("" x.xml)", {"x.xml"}, R"(....\x.xml)", "x.xml"},
    {"TouchingStretches", R"(x"y z"w)", {"xy zw"}, R"(....\xy zw)", "xy zw"},
    {"EmptyPairInsideItem", R"(a""b)", {"ab"}, R"(....\ab)", "ab"},
    {"LoneQuoteAtEnd", R"(a.xml ")", {"a.xml"}, R"(....\a.xml)", "a.xml"},
    {"QuotedBlank", R"(a.xml " ")", {"a.xml", " "}, R"(....\a.xml  )", " "},
    {"Nothing", "", {}, "", ""},
    {"ControlCharactersSeparate", "a\tb\x01" "c  \"\" \"\"", {"a", "b", "c"}, R"(....\a b c)", "c"},
    {"BackslashBeforeQuoteIsPlain", R"("C:\dir\" x)", {R"(C:\dir\)", "x"}, R"(....\ x)", "x"},
    {"SwitchesNeverChangePath", "a.xml /x b.xml /y", {"a.xml", "/x", "b.xml", "/y"}, R"(....\a.xml /x b.xml /y)", "b.xml"},
    {"Ampersand", R"(C:\out\r&d.xml)", {R"(C:\out\r&d.xml)"}, R"(....\r&d.xml)", R"(C:\out\r&d.xml)"},
};

std::u16string Wide(std::string_view ansi) { return os::SystemCodePage().ToUtf16(ansi); }

std::vector<std::u16string> Wide(const std::vector<std::string>& items) {
  std::vector<std::u16string> wide;
  for (const std::string& item : items) wide.push_back(Wide(item));
  return wide;
}

class IntakeTable : public testing::TestWithParam<IntakeCase> {};

TEST_P(IntakeTable, SplitsAndBuildsParameterLine) {
  const IntakeCase& c = GetParam();
  const std::string commandLine = std::string(R"("C:\Program Files\Quenlith.exe" )") + c.afterProgram;
  EXPECT_EQ(rtl::SplitCommandLine(commandLine, os::SystemCodePage()), c.arguments);
  EXPECT_EQ(rtl::SplitCommandLine(Wide(commandLine)), Wide(c.arguments));
  const shell::Intake intake = shell::TakeCommandLine(Wide(commandLine));
  EXPECT_EQ(intake.parameterLine, Wide(c.parameterLine));
  EXPECT_EQ(intake.descriptorPath, Wide(c.descriptorPath));
}

INSTANTIATE_TEST_SUITE_P(CommandLine, IntakeTable, testing::ValuesIn(kIntakeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, ProgramNameIsSkippedWhateverItHolds) {
  EXPECT_EQ(rtl::SplitCommandLine("\"prog with blanks\"x a", os::SystemCodePage()), std::vector<std::string>{"a"});
  EXPECT_TRUE(rtl::SplitCommandLine("   ", os::SystemCodePage()).empty());
}

TEST(CommandLine, DoubleByteCharacterIsTakenWhole) {
  // 0x81 0x22 would be a lead byte and a quote in a single-byte reading; as a double-byte
  // character it must not open a quoted stretch, and 0x83 0x20 must not end the item.
  const testing_support::FakeDoubleByteCodePage dbcs;
  const std::string line = "p \x81\"a \x83 b";
  EXPECT_EQ(rtl::SplitCommandLine(line, dbcs), (std::vector<std::string>{"\x81\"a", "\x83 b"}));
  EXPECT_EQ(rtl::SplitCommandLine(line, testing_support::FakeSingleByteCodePage()).size(), 1u);  // the quote opens a stretch
}

// The program splits the command line as the system holds it, in UTF-16. For every 8-bit
// command line it must give the arguments that the 8-bit rule gives, converted: random lines
// over the characters that matter (separators, quotes, backslashes, colons, slashes, letters,
// bytes from 128 up), in windows-1252 and in a double-byte code page whose second bytes may be
// quotes, blanks or backslashes.
TEST(CommandLine, UnicodeSplitGivesTheArgumentsOfThe8BitRule) {
  const testing_support::FakeDoubleByteCodePage dbcs;
  const rtl::CodePage* codePages[] = {&os::SystemCodePage(), &dbcs};
  const std::string alphabet = std::string("ab \t\x01\"\\:/.") + "\x81\x95\x9F\xE0\x5C\xE9\xA0\xFF\x80";
  for (const rtl::CodePage* codePage : codePages) {
    for (const std::string& line : testing_support::RandomTexts(alphabet, 13, 20000, 1201)) {
      SCOPED_TRACE(testing::PrintToString(line));
      std::vector<std::u16string> expected;
      for (const std::string& item : rtl::SplitCommandLine(line, *codePage)) expected.push_back(codePage->ToUtf16(item));
      ASSERT_EQ(rtl::SplitCommandLine(codePage->ToUtf16(line)), expected);
    }
  }
}

}  // namespace
