#include <gtest/gtest.h>

#include "os/CodePage.h"
#include "rtl/Path.h"
#include "support/FakeCodePages.h"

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
  EXPECT_EQ(rtl::ExtractFileName(path, os::SystemCodePage()), "x.xml");
}

}  // namespace
