// OLE Automation dates: the whole part counts days since 30 December 1899 (day 0) in the
// proleptic Gregorian calendar; the fraction is the time of day over 24 hours, added from
// day 0 on and subtracted before it (29 December 1899 06:00 is -1.25).
#pragma once

#include <cstdint>

namespace rtl {

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const CalendarDate&) const = default;
};

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

constexpr int64_t kMillisecondsPerDay = 24 * 60 * 60 * 1000;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1 to 12
bool IsValidDate(const CalendarDate& date);  // years 1 to 9999

// The day number of a date (any year; no range check).
int64_t DayNumber(const CalendarDate& date);
// The date of a whole day number.
CalendarDate DateOfDayNumber(int64_t dayNumber);

// Milliseconds since midnight; no range check.
int64_t MillisecondsOfDay(const TimeOfDay& time);

// The OLE date of a day number and milliseconds since midnight.
double EncodeDateTime(int64_t dayNumber, int64_t millisecondsOfDay);
double EncodeDateTime(const CalendarDate& date, const TimeOfDay& time);
// The calendar date of an OLE date, its time of day disregarded.
CalendarDate DecodeDate(double oleDate);

}  // namespace rtl
