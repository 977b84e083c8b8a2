// POSIX side: the formats of an English (United States) locale, whatever the environment
// says, so that the program reads the same everywhere.
#include "os/Locale.h"

#include "rtl/AsciiCase.h"

namespace os {

rtl::FormatSettings UserFormatSettings() { return rtl::FormatSettings{}; }

bool SameTextInUserLocale(std::string_view a, std::string_view b) { return rtl::EqualsIgnoringAsciiCase(a, b); }

}  // namespace os
