#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>

#include "os/CodePage.h"

namespace {

// The ANSI code page's own default character, as the system describes the code page: on
// Windows the process's ANSI code page; natively windows-1252, whose default is '?'.
std::string DefaultCharacter() {
#ifdef _WIN32
  CPINFOEXW info{};
  if (!GetCPInfoExW(CP_ACP, 0, &info)) return {};
  const auto* bytes = reinterpret_cast<const char*>(info.DefaultChar);
  return std::string(bytes, bytes[1] == '\0' ? 1 : 2);
#else
  return "?";
#endif
}

// The ANSI code page is windows-1252 natively by definition, and under Wine with a Western
// locale; the cases that hold only there are left out under other code pages.
TEST(CodePage, Windows1252RoundTrip) {
  const rtl::CodePage& cp = os::SystemCodePage();
  const std::string ansi = "A\x80\xE9\x9F\xFF";
  const std::u16string wide = cp.ToUtf16(ansi);
  EXPECT_EQ(wide, (std::u16string{u'A', 0x20AC, 0x00E9, 0x0178, 0x00FF}));
  EXPECT_EQ(cp.FromUtf16(wide), ansi);
  EXPECT_FALSE(cp.IsLeadByte(0x82));
}

// Never a look-alike: a Thai letter and a Polish one, which a best fit would show as "a", are
// in neither windows-1252 nor 932 and become the code page's default character.
TEST(CodePage, CharacterOutsideCodePageIsReplaced) {
  const std::string replacement = DefaultCharacter();
  ASSERT_FALSE(replacement.empty()) << "the system does not describe its ANSI code page";
  EXPECT_EQ(os::SystemCodePage().FromUtf16(u"a\u0E01b\u0105c"), "a" + replacement + "b" + replacement + "c");
}

}  // namespace
