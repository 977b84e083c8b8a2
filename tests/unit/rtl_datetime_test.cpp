/*
 * Checks the conversion between calendar dates and OLE day numbers, the detection of the field
 * order, and the parse of date/time texts. Expected values are fixed numbers or come from the
 * counting helpers. Parse cases are tables run through ExpectParses, which turns the expected
 * Stamp into an OLE date and compares it with the parsed double. Settings and current year are
 * passed in explicitly, so no expectation depends on today's date.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "os/Locale.h"
#include "rtl/DateTime.h"
#include "rtl/DateTimeParse.h"
#include "rtl/FormatSettings.h"
#include "support/CalendarCount.h"

namespace {

using testing_support::CountedDayNumber;
using testing_support::CountedOleDate;

TEST(OleDate, CountsDaysFrom30December1899) {
  EXPECT_EQ(rtl::DayNumber({1899, 12, 30}), 0);
  // 30 December is 0 and 31 December is 1, which makes 1 January 1900 day 2.
  EXPECT_EQ(rtl::DayNumber({1900, 1, 1}), 2);
  EXPECT_EQ(rtl::DayNumber({2000, 1, 1}), 36526);
  const rtl::CalendarDate dates[] = {
      {1, 1, 1},    {1600, 2, 29}, {1899, 12, 29}, {1900, 2, 28}, {1900, 3, 1},
      {2000, 2, 29}, {2024, 3, 5},  {9999, 12, 31},
  };
  for (const rtl::CalendarDate& date : dates) {
    SCOPED_TRACE(testing::Message() << date.year << "-" << date.month << "-" << date.day);
    EXPECT_EQ(rtl::DayNumber(date), CountedDayNumber(date.year, date.month, date.day));
  }
}

// Every day from 1 January 0001 to 31 December 9999, stepped through by calendar fields.
TEST(OleDate, EveryDayOfTheRangeRoundTrips) {
  // The date and the expected count advance side by side, about 3.65 million steps. The ASSERT
  // forms end the test at the first mismatch instead of reporting every later day as well.
  rtl::CalendarDate date{1, 1, 1};
  int64_t expected = CountedDayNumber(1, 1, 1);
  while (true) {
    const int64_t day = rtl::DayNumber(date);
    ASSERT_EQ(day, expected) << date.year << "-" << date.month << "-" << date.day;
    ASSERT_EQ(rtl::DateOfDayNumber(day), date) << day;
    ASSERT_TRUE(rtl::IsValidDate(date));
    // Leaving before the step keeps year 10000, which is not a valid date, from reaching the
    // conversion.
    if (date.year == 9999 && date.month == 12 && date.day == 31) break;
    // The day is raised first and then compared with the month's length: after 28 February 1900 it
    // becomes 29, exceeds 28, and the date turns into 1 March. After 31 December the month reaches
    // 13 and wraps into the next year.
    if (++date.day > testing_support::CountedMonthLength(date.year, date.month)) {
      date.day = 1;
      if (++date.month > 12) {
        date.month = 1;
        ++date.year;
      }
    }
    ++expected;
  }
}

TEST(OleDate, ValidDatesLieInYears1To9999) {
  struct Case {
    rtl::CalendarDate date;
    bool valid;
  };
  // The century rule shows in 1900, divisible by 100 but not by 400 and so without a 29 February,
  // and in 2000, which has one.
  const Case cases[] = {
      {{2024, 2, 29}, true}, {{2023, 2, 29}, false}, {{1900, 2, 29}, false}, {{2000, 2, 29}, true},
      {{2024, 4, 31}, false}, {{2024, 13, 1}, false}, {{2024, 0, 1}, false},  {{2024, 1, 0}, false},
      {{0, 1, 1}, false},     {{10000, 1, 1}, false}, {{9999, 12, 31}, true}, {{1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day);
    EXPECT_EQ(rtl::IsValidDate(c.date), c.valid);
  }
}

TEST(OleDate, TimeIsSubtractedBeforeDayZero) {
  // 29 December 1899 is day -1, and 6 hours are a quarter of a day moved away from zero: -1 - 0.25
  // = -1.25. Plain addition would give -0.75.
  EXPECT_EQ(rtl::EncodeDateTime({1899, 12, 29}, {6, 0, 0, 0}), -1.25);
  EXPECT_EQ(rtl::EncodeDateTime({1899, 12, 30}, {18, 0, 0, 0}), 0.75);
  // The whole part is cut toward zero, so -1.25 belongs to day -1. Rounding down would give day
  // -2, the 28th.
  EXPECT_EQ(rtl::DecodeDate(-1.25), (rtl::CalendarDate{1899, 12, 29}));
  EXPECT_EQ(rtl::DecodeDate(0.75), (rtl::CalendarDate{1899, 12, 30}));
  // Late on the first valid day the time pushes the value almost a full day further below zero,
  // yet the date must stay 1 January 0001.
  EXPECT_EQ(rtl::DecodeDate(CountedOleDate(1, 1, 1, 23, 59)), (rtl::CalendarDate{1, 1, 1}));
}

TEST(DateOrderOf, FollowsTheFirstDateLetter) {
  struct Case {
    const char* format;
    rtl::DateOrder order;
  };
  // Quoted text is skipped: the d of 'day' does not select day-first order. Letters match in
  // either case, and a format without a date letter falls back to month first.
  const Case cases[] = {
      {"yyyy-mm-dd", rtl::DateOrder::YearMonthDay}, {"mm/dd/yy", rtl::DateOrder::MonthDayYear},
      {"M/d/yyyy", rtl::DateOrder::MonthDayYear},   {"dd.mm.yyyy", rtl::DateOrder::DayMonthYear},
      {"'day' yyyy/mm/dd", rtl::DateOrder::YearMonthDay}, {"", rtl::DateOrder::MonthDayYear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(rtl::DateOrderOf(c.format), c.order);
  }
}

// With the default window of 50 years, two-digit years run from 2025 - 50 = 1975 to 2074. Dates
// written without a year take this one.
constexpr int kCurrentYear = 2025;

// The settings as a date/time read of a descriptor tag switches them.
rtl::FormatSettings ReadSettings(bool yearFirst) {
  // Fields not set here, such as the designators, the decimal separator and the two-digit year
  // window, keep their defaults.
  rtl::FormatSettings settings;
  settings.timeSeparator = ':';
  settings.shortTimeFormat = "hh:mm:ss";
  settings.shortDateFormat = yearFirst ? "yyyy-mm-dd" : "mm/dd/yy";
  settings.dateSeparator = yearFirst ? '-' : '/';
  return settings;
}

struct Stamp {
  int year, month, day, hour = 0, minute = 0, second = 0, millisecond = 0;
};
// A time without a date gets day 0, so its value is just the fraction of the day: 18:00 alone is
// 0.75.
constexpr int kDay0Year = 1899, kDay0Month = 12, kDay0Day = 30;

struct ParseCase {
  const char* text;
  // Picks the settings where the test calls ReadSettings per case; ExpectParses itself does not
  // look at it.
  bool yearFirst;
  std::optional<Stamp> expected;  // nullopt: does not parse
};

void ExpectParses(const ParseCase& c, const rtl::FormatSettings& settings) {
  SCOPED_TRACE(c.text);
  const std::optional<double> value = rtl::ParseDateTime(c.text, settings, kCurrentYear, os::SameTextInUserLocale);
  if (!c.expected) {
    // The streamed *value is evaluated only when the check fails, that is, when a value exists.
    EXPECT_FALSE(value.has_value()) << *value;
    return;
  }
  const Stamp& s = *c.expected;
  // ASSERT returns from this helper on failure, so the dereference below never meets an empty
  // optional.
  ASSERT_TRUE(value.has_value());
  // Exact equality is intended: the parse must produce the very same double as the counted date,
  // with no tolerance for a different order of arithmetic.
  EXPECT_EQ(*value, CountedOleDate(s.year, s.month, s.day, s.hour, s.minute, s.second, s.millisecond));
}

TEST(ParseDateTime, ReadsDatesInTheShortDateOrder) {
  // The number of digits matters as well as the value: "24" goes through the two-digit window and
  // becomes 2024, while "0024" stays year 24. With two numbers the order still applies, so
  // "2024-3" is month 2024 and day 3, not a year and a month.
  const ParseCase cases[] = {
      {"2024-03-05", true, Stamp{2024, 3, 5}},
      {"24-3-5", true, Stamp{2024, 3, 5}},
      {"03/05/24", false, Stamp{2024, 3, 5}},
      {"03/05/2024", false, Stamp{2024, 3, 5}},
      {"03-05", true, Stamp{kCurrentYear, 3, 5}},
      {"03/05", false, Stamp{kCurrentYear, 3, 5}},
      {"75-1-1", true, Stamp{1975, 1, 1}},  // the window's first year
      {"74-1-1", true, Stamp{2074, 1, 1}},  // and its last
      {"1-1-1", true, Stamp{2001, 1, 1}},
      {"0024-01-01", true, Stamp{24, 1, 1}},  // three digits or more: as written
      {"0001-01-01", true, Stamp{1, 1, 1}},
      {"9999-12-31", true, Stamp{9999, 12, 31}},
      {"2024-03-0005", true, Stamp{2024, 3, 5}},  // leading zeros do not count to 1000
      {"2024-03-05-", true, Stamp{2024, 3, 5}},   // one more separator is passed over
      {"  2024 - 03 - 05  ", true, Stamp{2024, 3, 5}},
      {"2024-02-29", true, Stamp{2024, 2, 29}},
      {"1899-12-29", true, Stamp{1899, 12, 29}},
      {"2024-02-30", true, std::nullopt},
      {"1900-02-29", true, std::nullopt},
      {"2024-13-01", true, std::nullopt},
      {"0000-01-01", true, std::nullopt},
      {"10000-01-01", true, std::nullopt},  // the fifth digit is left for the next item
      {"2024-03-", true, std::nullopt},     // a separator after the second number commits
      {"2024-3", true, std::nullopt},       // month 2024
      {"2024-03-05--", true, std::nullopt},
      {"05.03.2024", false, std::nullopt},
      {"2024-03-05 abc", true, std::nullopt},
      {"", false, std::nullopt},
      {"   ", false, std::nullopt},
  };
  for (const ParseCase& c : cases) ExpectParses(c, ReadSettings(c.yearFirst));
}

TEST(ParseDateTime, ReadsTimesAfterADateOrAlone) {
  // With a designator the hour must lie in 1 to 12: "12:00 AM" is hour 0, "PM 9:30:15" is
  // 21:30:15, and both "13:00 PM" and "0:30 AM" fail. Digits after the decimal separator are a
  // count of milliseconds, not a fraction, so .5 is 5 ms and .1000 is out of range. Text left over
  // after a time is ignored if a date came first, as with "UTC", but makes a time alone fail.
  const ParseCase cases[] = {
      {"2024-03-05 14:07:09", true, Stamp{2024, 3, 5, 14, 7, 9}},
      {"12/31/1999 23:59:59", false, Stamp{1999, 12, 31, 23, 59, 59}},
      {"2024-03-05 2:07 PM", true, Stamp{2024, 3, 5, 14, 7}},
      {"2024-03-05 2:07pm", true, Stamp{2024, 3, 5, 14, 7}},
      {"2024-03-05 14:07:09 UTC", true, Stamp{2024, 3, 5, 14, 7, 9}},
      {"2024-03-05 14:07:09.5", true, Stamp{2024, 3, 5, 14, 7, 9, 5}},  // 5 ms
      {"2024-03-05 14:07:", true, Stamp{2024, 3, 5, 14, 7}},           // incomplete part ignored
      {"1899-12-29 06:00", true, Stamp{1899, 12, 29, 6}},              // subtracted: -1.25
      {"9999-12-31 23:59:59.999", true, Stamp{9999, 12, 31, 23, 59, 59, 999}},
      {"14:07", false, Stamp{kDay0Year, kDay0Month, kDay0Day, 14, 7}},
      {"03/05/20241:30", false, Stamp{2024, 3, 5, 1, 30}},  // the fifth digit starts the time
      {"00014:07", false, Stamp{kDay0Year, kDay0Month, kDay0Day, 14, 7}},
      {" 0:0:0 ", false, Stamp{kDay0Year, kDay0Month, kDay0Day}},
      {"12:00 AM", false, Stamp{kDay0Year, kDay0Month, kDay0Day, 0}},
      {"12:00 PM", false, Stamp{kDay0Year, kDay0Month, kDay0Day, 12}},
      {"am 9:30", false, Stamp{kDay0Year, kDay0Month, kDay0Day, 9, 30}},
      {"PM 9:30:15", false, Stamp{kDay0Year, kDay0Month, kDay0Day, 21, 30, 15}},
      {"14:07:09.999", false, Stamp{kDay0Year, kDay0Month, kDay0Day, 14, 7, 9, 999}},
      {"14:07:09.1000", false, std::nullopt},
      {"14:07:", false, std::nullopt},  // a time alone must reach the end
      {"13:00 PM", false, std::nullopt},
      {"0:30 AM", false, std::nullopt},
      {"24:00", false, std::nullopt},
      {"23:60", false, std::nullopt},
      {"23:59:60", false, std::nullopt},
      {"AM 9:30 PM", false, std::nullopt},  // one designator only
      {"12345:00", false, std::nullopt},
      {"2024-03-05T14:07:09", true, std::nullopt},
      {"03/05/2024 - 14:07", true, std::nullopt},  // its hyphen asks for year-month-day
      {"2024-02-30 14:07", true, std::nullopt},
  };
  for (const ParseCase& c : cases) ExpectParses(c, ReadSettings(c.yearFirst));
}

TEST(ParseDateTime, UsesTheLocalesDesignatorsAndDecimalSeparator) {
  rtl::FormatSettings german = ReadSettings(true);
  german.amDesignator = "vorm.";
  german.pmDesignator = "nachm.";
  german.decimalSeparator = ',';
  // The English PM is accepted beside the locale's own words. The point is not this locale's
  // decimal separator, so ".5" is left over: fatal for a time alone, ignored after a date.
  const ParseCase cases[] = {
      {"9:30 nachm.", true, Stamp{kDay0Year, kDay0Month, kDay0Day, 21, 30}},
      {"9:30 NACHM.", true, Stamp{kDay0Year, kDay0Month, kDay0Day, 21, 30}},
      {"vorm. 12:15", true, Stamp{kDay0Year, kDay0Month, kDay0Day, 0, 15}},
      {"9:30 PM", true, Stamp{kDay0Year, kDay0Month, kDay0Day, 21, 30}},
      {"14:07:09,5", true, Stamp{kDay0Year, kDay0Month, kDay0Day, 14, 7, 9, 5}},
      {"14:07:09.5", true, std::nullopt},
      {"2024-03-05 14:07:09.5", true, Stamp{2024, 3, 5, 14, 7, 9}},
  };
  for (const ParseCase& c : cases) ExpectParses(c, german);

  rtl::FormatSettings noDesignators = ReadSettings(true);
  noDesignators.amDesignator.clear();
  noDesignators.pmDesignator.clear();
  // If an empty designator matched, "14:07" would be held to the 12-hour range and fail as "13:00
  // PM" does.
  const ParseCase plain[] = {
      {"14:07", true, Stamp{kDay0Year, kDay0Month, kDay0Day, 14, 7}},  // an empty designator never matches
      {"2:07 pm", true, Stamp{kDay0Year, kDay0Month, kDay0Day, 14, 7}},
  };
  for (const ParseCase& c : plain) ExpectParses(c, noDesignators);
}

}  // namespace
