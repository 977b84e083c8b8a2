/*
 * Checks which paths count as reserved Windows device names, judged by the last path component
 * without its extension.
 */
#include <gtest/gtest.h>

#include "rtl/DeviceName.h"

namespace {

TEST(DeviceName, ReservedNamesInAnyFolderCaseAndExtension) {
  const char16_t* devices[] = {
      u"NUL", u"nul.txt", u"C:\\out\\con", u"aux.dat.xml", u"PRN", u"COM1", u"com9.xml", u"LPT1",
      u"lpt5.dat", u"C:/out/Nul", u"nul .txt", u"NUL  ", u"COM\u00B9", u"CONIN$", u"conout$.x", u"com1:",
      u"\\\\server\\share\\aux",
  };
  for (const char16_t* path : devices) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(path)));
    EXPECT_TRUE(rtl::IsDeviceName(path));
  }
  // Near misses: a device name as a folder, a digit outside 1 to 9, an extra letter, or a
  // non-ASCII digit, though superscript one counts above.
  const char16_t* files[] = {
      u"", u"null", u"nul1.txt", u"xnul", u"COM0", u"COM10", u"LPT", u"com", u"C:\\con\\run.xml",
      u"run.dat", u"console.log", u"auxiliary.xml", u".nul", u"C:\\out\\", u"COM\u0661",
  };
  for (const char16_t* path : files) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(path)));
    EXPECT_FALSE(rtl::IsDeviceName(path));
  }
}

}  // namespace
