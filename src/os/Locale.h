// The user's locale: its date, time and number formats and its case folding.
#pragma once

#include <string_view>

#include "rtl/FormatSettings.h"

namespace os {

// Windows: the user's locale through GetLocaleInfo. POSIX: fixed English defaults.
rtl::FormatSettings UserFormatSettings();

// Fills the process-wide format settings from the user's locale; start-up calls it once.
void LoadFormatSettings();

// True when the two 8-bit texts are equal without regard to case, as the user's locale
// folds case (POSIX: the letters A to Z only).
bool SameTextInUserLocale(std::string_view a, std::string_view b);

}  // namespace os
