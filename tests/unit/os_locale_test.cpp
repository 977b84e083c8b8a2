/*
 * Checks case-blind comparison in the user's locale, then that the locale's format settings suit
 * the date/time parse and that loading them fills the process-wide settings. Those settings are
 * shared state, so the last test puts them back.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "os/Locale.h"
#include "rtl/DateTimeParse.h"
#include "rtl/FormatSettings.h"

namespace {

TEST(SameTextInUserLocale, IgnoresTheCaseOfLetters) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"am", "AM", true}, {"Pm", "pM", true},  {"AM", "AM", true}, {"", "", true},
      {"AM", "PM", false}, {"AM", "AMX", false}, {"AM", "", false}, {"A M", "AM", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(os::SameTextInUserLocale(c.a, c.b), c.same);
  }
}

bool IsSeparator(char c) {
  // std::isalnum is undefined for negative values, which a plain char above 127 can have, hence
  // the unsigned byte. Control characters fail the test; a space passes.
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 32 && !std::isalnum(byte);
}

// Whatever the user's locale, its settings must be usable by the date/time parse.
TEST(UserFormatSettings, AreUsableForParsing) {
  const rtl::FormatSettings settings = os::UserFormatSettings();
  EXPECT_TRUE(IsSeparator(settings.dateSeparator)) << int{settings.dateSeparator};
  EXPECT_TRUE(IsSeparator(settings.timeSeparator)) << int{settings.timeSeparator};
  EXPECT_TRUE(IsSeparator(settings.decimalSeparator)) << int{settings.decimalSeparator};
  for (const char letter : {'y', 'm', 'd'})
    EXPECT_NE(settings.shortDateFormat.find(letter), std::string::npos) << settings.shortDateFormat;
  EXPECT_NE(settings.shortTimeFormat.find('h'), std::string::npos) << settings.shortTimeFormat;
  // Two empty designators are allowed, but equal non-empty ones would leave morning and afternoon
  // indistinguishable.
  EXPECT_TRUE(settings.amDesignator.empty() || settings.amDesignator != settings.pmDesignator);
  EXPECT_EQ(settings.twoDigitYearWindow, 50);
#ifndef _WIN32
  EXPECT_EQ(settings, rtl::FormatSettings{});  // fixed English defaults
#endif
}

TEST(LoadFormatSettings, FillsTheProcessSettings) {
  const rtl::FormatSettings saved = rtl::ProcessFormatSettings();
  // Two fields are spoiled first, so the equality below fails unless the load really overwrites
  // them.
  rtl::ProcessFormatSettings().dateSeparator = '#';
  rtl::ProcessFormatSettings().amDesignator = "changed";
  os::LoadFormatSettings();
  EXPECT_EQ(rtl::ProcessFormatSettings(), os::UserFormatSettings());
  rtl::ProcessFormatSettings() = saved;
}

}  // namespace
