/*
 * Checks the reading of a descriptor's date and time text while the process-wide format settings
 * are set to something quite different. The fixture installs those settings before the test and
 * puts the old ones back afterwards. Each text is then read once, and the test compares the
 * result, the success flag and the settings left behind.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "descriptor/DateTimeRead.h"
#include "os/Clock.h"
#include "rtl/FormatSettings.h"
#include "support/CalendarCount.h"

namespace {

using testing_support::CountedOleDate;

int CurrentYear() {
  const std::time_t now = std::time(nullptr);
  // tm_year counts from 1900.
  return std::localtime(&now)->tm_year + 1900;
}

// Settings unlike those of any read: day first, "." between date and time parts, a decimal
// comma and Finnish designators.
rtl::FormatSettings UnlikeTheRead() {
  rtl::FormatSettings settings;
  settings.dateSeparator = '.';
  settings.shortDateFormat = "d/m/yyyy";
  settings.timeSeparator = '.';
  settings.shortTimeFormat = "h.mm";
  settings.decimalSeparator = ',';
  settings.amDesignator = "ap.";
  settings.pmDesignator = "ip.";
  return settings;
}

// saved_ is initialised when the fixture is constructed, before SetUp overwrites the global
// settings, so TearDown restores what was there before the test.
class DateTimeRead : public testing::Test {
 protected:
  void SetUp() override { rtl::ProcessFormatSettings() = UnlikeTheRead(); }
  void TearDown() override { rtl::ProcessFormatSettings() = saved_; }

 private:
  rtl::FormatSettings saved_ = rtl::ProcessFormatSettings();
};

struct ReadCase {
  const char* text;
  std::optional<double> expected;  // nullopt: does not parse
};

// "14.07" and "05.03.2024" fail because "." does not separate during the read, while "ip." and
// ",5" parse because designators and decimal separator stay as installed. A time alone falls on
// day 0, 1899-12-30: "14:07" is 847/1440, about 0.588.
TEST_F(DateTimeRead, SwitchesFourSettingsForTheReadAndRestoresThem) {
  const int year = CurrentYear();
  const ReadCase cases[] = {
      {"2024-03-05 14:07:09", CountedOleDate(2024, 3, 5, 14, 7, 9)},
      {"2024-03-05", CountedOleDate(2024, 3, 5)},
      {"03/05/24", CountedOleDate(2024, 3, 5)},  // month first, not the settings' day first
      {"24-3-5", CountedOleDate(2024, 3, 5)},
      {"03-05", CountedOleDate(year, 3, 5)},
      {"2024-03-05 2:07 PM", CountedOleDate(2024, 3, 5, 14, 7)},
      {"2024-03-05 2:07 ip.", CountedOleDate(2024, 3, 5, 14, 7)},
      {"14:07", CountedOleDate(1899, 12, 30, 14, 7)},
      {"2024-03-05 14:07:09 UTC", CountedOleDate(2024, 3, 5, 14, 7, 9)},
      {"12/31/1999 23:59:59", CountedOleDate(1999, 12, 31, 23, 59, 59)},
      {"14:07:09,5", CountedOleDate(1899, 12, 30, 14, 7, 9, 5)},  // the locale's decimal separator
      {"03/05/2024 - 14:07", std::nullopt},
      {"05.03.2024", std::nullopt},
      {"14.07", std::nullopt},
      {"2024-03-05T14:07:09", std::nullopt},
      {"2024-02-30", std::nullopt},
      {"13:00 PM", std::nullopt},
      {"2024-03-05 abc", std::nullopt},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    const rtl::FormatSettings before = rtl::ProcessFormatSettings();
    // Far earlier than the present, so a failed read that leaves value untouched is caught by the
    // lower bound below.
    double value = -1e9;
    // The clock is read before and after the call, since a failed read stores a current time that
    // cannot be known exactly.
    const double earliest = os::LocalNow();
    const bool ok = descriptor::ReadDateTimeText(c.text, value);
    const double latest = os::LocalNow();
    // Checked for failed reads as well, which must also restore the settings.
    EXPECT_EQ(rtl::ProcessFormatSettings(), before);
    if (c.expected) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(value, *c.expected);
    } else {
      EXPECT_FALSE(ok);  // the current local date and time is no parsed value
      EXPECT_GE(value, earliest);
      EXPECT_LE(value, latest);
    }
  }
}

}  // namespace
