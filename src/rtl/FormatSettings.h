// The process-wide date, time and number format settings, filled from the user's locale at
// start-up (os::LoadFormatSettings) and read by the date/time parse.
#pragma once

#include <string>

namespace rtl {

struct FormatSettings {
  char dateSeparator = '/';
  // A date picture: d, m and y stand for day, month and year; "/" for the date separator.
  std::string shortDateFormat = "m/d/yyyy";
  char timeSeparator = ':';
  // A time picture: h, m and s; "AMPM" for the designator.
  std::string shortTimeFormat = "h:mm AMPM";
  char decimalSeparator = '.';
  std::string amDesignator = "AM";
  std::string pmDesignator = "PM";
  // Two-digit years fall into the 100 years that begin this many years before the current one.
  int twoDigitYearWindow = 50;

  bool operator==(const FormatSettings&) const = default;
};

// The one instance of the process; starts with the defaults above (an English locale).
FormatSettings& ProcessFormatSettings();

}  // namespace rtl
