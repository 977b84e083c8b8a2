// OLE dates worked out from calendar fields by plain counting of years and months, as a
// reference that shares nothing with the run-time library's day arithmetic.
#pragma once

#include <cstdint>

namespace testing_support {

inline bool CountedLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

inline int CountedMonthLength(int year, int month) {
  constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && CountedLeapYear(year) ? 29 : kLengths[month - 1];
}

// Days from 30 December 1899 (1 January 1900 is day 2).
inline int64_t CountedDayNumber(int year, int month, int day) {
  int64_t days = 2;
  for (int y = 1900; y < year; ++y) days += CountedLeapYear(y) ? 366 : 365;
  for (int y = year; y < 1900; ++y) days -= CountedLeapYear(y) ? 366 : 365;
  for (int m = 1; m < month; ++m) days += CountedMonthLength(year, m);
  return days + day - 1;
}

inline double CountedOleDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                             int millisecond = 0) {
  const auto days = static_cast<double>(CountedDayNumber(year, month, day));
  const double time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
  return days >= 0 ? days + time : days - time;
}

}  // namespace testing_support
