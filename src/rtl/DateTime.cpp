/*
 * Converts between calendar dates, times of day and OLE date values by way of a signed day number.
 * Encoding turns the date into days and the time into milliseconds, then joins them in one double;
 * decoding drops the fraction and runs the day arithmetic backwards. The conversions check no
 * ranges, so callers validate dates first with IsValidDate.
 */
#include "rtl/DateTime.h"

#include <cmath>

namespace rtl {
namespace {

// Days from 1 March of year 0 to 30 December 1899, in the era arithmetic below.
constexpr int64_t kDayZero = 693899;
constexpr int64_t kDaysPer400Years = 146097;

// Rounds down where plain division rounds toward zero: FloorDiv(-1, 400) is -1, which keeps the
// year within its cycle at 0 to 399.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool IsValidDate(const CalendarDate& date) {
  // A month outside 1 to 12 needs no test of its own: it has 0 days, so no day from 1 up can pass.
  return date.year >= 1 && date.year <= 9999 && date.day >= 1 &&
         date.day <= DaysInMonth(date.year, date.month);
}

// Years are counted from 1 March, so that the leap day ends the year; 400-year cycles keep
// the arithmetic exact before year 0 as well.
int64_t DayNumber(const CalendarDate& date) {
  const int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  const int64_t era = FloorDiv(year, 400);
  const int64_t yearOfEra = year - era * 400;
  const int64_t monthFromMarch = (date.month + 9) % 12;
  const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPer400Years + dayOfEra - kDayZero;
}

CalendarDate DateOfDayNumber(int64_t dayNumber) {
  const int64_t days = dayNumber + kDayZero;
  const int64_t era = FloorDiv(days, kDaysPer400Years);
  const int64_t dayOfEra = days - era * kDaysPer400Years;
  // The corrections take out the leap days before dividing by 365. Day 1460 is the leap day that
  // ends year 3: 1460 / 365 would give 4, but (1460 - 1) / 365 gives 3.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / (kDaysPer400Years - 1)) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  CalendarDate date;
  date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

int64_t MillisecondsOfDay(const TimeOfDay& time) {
  return ((int64_t{time.hour} * 60 + time.minute) * 60 + time.second) * 1000 + time.millisecond;
}

double EncodeDateTime(int64_t dayNumber, int64_t millisecondsOfDay) {
  const double fraction = static_cast<double>(millisecondsOfDay) / static_cast<double>(kMillisecondsPerDay);
  const auto day = static_cast<double>(dayNumber);
  // Subtracting before day 0 lets DecodeDate find the day by truncation: day -1 at 06:00 is -1.25
  // and truncates to -1, whereas adding would give -0.75 and day 0.
  return dayNumber >= 0 ? day + fraction : day - fraction;
}

double EncodeDateTime(const CalendarDate& date, const TimeOfDay& time) {
  return EncodeDateTime(DayNumber(date), MillisecondsOfDay(time));
}

CalendarDate DecodeDate(double oleDate) {
  return DateOfDayNumber(static_cast<int64_t>(std::trunc(oleDate)));
}

}  // namespace rtl
