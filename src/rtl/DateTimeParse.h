// Reads a date, a date and time, or a time alone from 8-bit text under format settings.
#pragma once

#include <optional>
#include <string_view>

#include "rtl/FormatSettings.h"

namespace rtl {

enum class DateOrder { YearMonthDay, MonthDayYear, DayMonthYear };

// The order of the first year, month or day letter in a date picture; month-day-year when
// it names none.
DateOrder DateOrderOf(std::string_view shortDateFormat);

// Case-insensitive text comparison, as the user's locale folds case.
using SameTextFn = bool (*)(std::string_view, std::string_view);

// The OLE date that text spells, or nullopt:
// - a date: a number, the date separator, a number, and optionally the separator and a third
//   number (plus one more separator, passed over), in the order of the short date format;
//   two numbers are month and day (day and month under day-month-year) of currentYear; years
//   of one or two digits fall into the century window before currentYear;
// - then the end of the text, or a time, after which anything is ignored;
// - else the whole text read as a time alone, on day 0.
// A time is an optional designator, hours, the time separator, minutes, optionally the
// separator and seconds, and after seconds optionally the decimal separator and
// milliseconds, then a designator if none came first. Designators are the settings' AM and
// PM texts and "AM" and "PM", compared by sameText. Blanks (code 32) may stand before every
// item; a number is the digits taken while its value is below 1000.
std::optional<double> ParseDateTime(std::string_view text, const FormatSettings& settings,
                                    int currentYear, SameTextFn sameText);

}  // namespace rtl
