#include <gtest/gtest.h>

#include <string>

#include "os/CodePage.h"
#include "rtl/Path.h"
#include "rtl/PathForm.h"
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

// The folder that paths are built from: the file system's separators, a forward slash among
// them except in the verbatim forms.
TEST(Path, SystemFolderPartSplitsAsTheFileSystemReads) {
  const struct {
    const char16_t* path;
    const char16_t* folder;
  } cases[] = {
      {uR"(C:\out\run.xml)", uR"(C:\out\)"},
      {uR"(C:\out/run.xml)", uR"(C:\out/)"},
      {uR"(C:/Users/x/out/run.xml)", uR"(C:/Users/x/out/)"},
      {uR"(C:\out/sub/run.xml)", uR"(C:\out/sub/)"},
      {uR"(\\server\share/run.xml)", uR"(\\server\share/)"},
      {u"C:run.xml", u"C:"},
      {u"run.xml", u""},
      {u"/run.xml", u"/"},
      {uR"(\\?\C:\out\sub/run.xml)", uR"(\\?\C:\out\)"},
      {uR"(\??\C:\out\sub/run.xml)", uR"(\??\C:\out\)"},
      {uR"(\\.\C:\out\sub/run.xml)", uR"(\\.\C:\out\sub/)"},
      {u"//?/C:/out/run.xml", u"//?/C:/out/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.path)));
    EXPECT_EQ(rtl::SystemFolderPart(c.path), c.folder);
  }
}

// The prefix of a path: how long it is, whether the system takes the rest as it stands,
// whether it leads elsewhere than to a file system, and whether a wildcard stands after it.
TEST(PathForm, PrefixesOfTheDeviceNamespace) {
  const struct {
    const char16_t* path;
    size_t prefix;
    bool verbatim;
    bool device;
    bool wildcard;
  } cases[] = {
      {uR"(C:\out\run.xml)", 0, false, false, false},
      {uR"(C:\out\r?n.xml)", 0, false, false, true},
      {uR"(\\server\share\a.dat)", 0, false, false, false},
      {uR"(\\?\C:\out\run.xml)", 4, true, false, false},
      {uR"(\\?\C:\out\*.xml)", 4, true, false, true},
      {uR"(\??\C:\out\run.xml)", 4, true, false, false},
      {uR"(\??\C:\out\r?n.xml)", 4, true, false, true},
      {uR"(\\.\c:/out/run.xml)", 4, false, false, false},
      {u"//?/C:/out/run.xml", 4, false, false, false},
      {uR"(\\?\UNC\server\share\a.dat)", 4, true, false, false},
      {uR"(\\?\Volume{0b1c}\a.dat)", 4, true, false, false},
      {uR"(\\?\unix\dev\null)", 4, true, true, false},
      {uR"(\\?\unix\tmp\run.xml)", 4, true, true, false},
      {uR"(\??\pipe\name)", 4, true, true, false},
      {uR"(\\.\pipe\name)", 4, false, true, false},
      {uR"(\\.\C:)", 4, false, true, false},
      {uR"(\\.\PhysicalDrive0)", 4, false, true, false},
      {uR"(\\?\GLOBALROOT\Device\Null)", 4, true, true, false},
      {uR"(\\.\CONIN$)", 4, false, true, false},
      {uR"(\\?)", 0, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.path)));
    EXPECT_EQ(rtl::DevicePrefixLength(c.path), c.prefix);
    EXPECT_EQ(rtl::IsVerbatim(c.path), c.verbatim);
    EXPECT_EQ(rtl::InDeviceNamespace(c.path), c.device);
    EXPECT_EQ(rtl::HasWildcard(c.path), c.wildcard);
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
      // Without a forward slash the file system splits where the shown rule does.
      if (wide.find(u'/') == std::u16string::npos) ASSERT_EQ(rtl::SystemFolderPart(wide), rtl::ExtractFilePath(wide));
    }
  }
}

}  // namespace
