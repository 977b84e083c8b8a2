/*
 * Replaces the process-wide format settings as a whole with the user's.
 */
#include "os/Locale.h"

namespace os {

void LoadFormatSettings() { rtl::ProcessFormatSettings() = UserFormatSettings(); }

}  // namespace os
