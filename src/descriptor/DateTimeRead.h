// The date/time read of a descriptor tag's text.
#pragma once

#include <string_view>

namespace descriptor {

// Parses text under the process-wide format settings with four of them switched for the
// read: time separator ":", short time format "hh:mm:ss", and short date format and date
// separator "yyyy-mm-dd" and "-" when the text holds a "-", else "mm/dd/yy" and "/". They
// are put back (date separator, time separator, short date format, short time format) on
// every way out. value receives the OLE date, or the current local date and time when the
// text does not parse, which gives false.
bool ReadDateTimeText(std::string_view text, double& value);

}  // namespace descriptor
