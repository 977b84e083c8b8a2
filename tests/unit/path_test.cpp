#include <gtest/gtest.h>

#include "os/CodePage.h"
#include "rtl/Path.h"
#include "support/FakeCodePages.h"
#include "support/RandomTexts.h"

namespace {

struct PathCase {
  const char* path;
  const char* folder;
  const char* name;
};

TEST(Path, SplitsAtLastBackslashOrColon) {
  const PathCase cases[] = {
      {R"(C:\out\run.xml)", R"(C:\out\)", "run.xml"},
      {"run.xml", "", "run.xml"},
      {"C:run.xml", "C:", "run.xml"},
      {"C:/out/run.xml", "C:", "/out/run.xml"},
      {R"(C:\out\)", R"(C:\out\)", ""},
      {R"(\\server\share\a.dat)", R"(\\server\share\)", "a.dat"},
      {"", "", ""},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(rtl::ExtractFilePath(c.path, os::SystemCodePage()), c.folder);
    EXPECT_EQ(rtl::ExtractFileName(c.path, os::SystemCodePage()), c.name);
  }
}

TEST(Path, TrailByteIsNeverASeparator) {
  const testing_support::FakeDoubleByteCodePage dbcs;
  // 0x95 0x5C is one double-byte character whose trail byte reads as a backslash.
  const std::string path = "C:\\dir\\\x95\\x.xml";
  EXPECT_EQ(rtl::ExtractFileName(path, dbcs), "\x95\\x.xml");
  EXPECT_EQ(rtl::ExtractFilePath(path, dbcs), "C:\\dir\\");
  EXPECT_EQ(rtl::ExtractFileName(path, testing_support::FakeSingleByteCodePage()), "x.xml");
}

// File names are split in UTF-16; every 8-bit path must split at the same place.
TEST(Path, UnicodeSplitMatchesThe8BitRule) {
  const testing_support::FakeDoubleByteCodePage dbcs;
  const rtl::CodePage* codePages[] = {&os::SystemCodePage(), &dbcs};
  const std::string alphabet = "a.\\:/ \x81\x95\x5C\x3A\xE0\xE9\xFF";
  for (const rtl::CodePage* codePage : codePages) {
    for (const std::string& path : testing_support::RandomTexts(alphabet, 9, 20000, 2301)) {
      SCOPED_TRACE(testing::PrintToString(path));
      const std::u16string wide = codePage->ToUtf16(path);
      ASSERT_EQ(rtl::ExtractFilePath(wide), codePage->ToUtf16(rtl::ExtractFilePath(path, *codePage)));
      ASSERT_EQ(rtl::ExtractFileName(wide), codePage->ToUtf16(rtl::ExtractFileName(path, *codePage)));
    }
  }
}

}  // namespace
