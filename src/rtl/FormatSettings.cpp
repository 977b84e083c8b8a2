/*
 * Holds the shared settings in a function-local static, created on first call.
 */
#include "rtl/FormatSettings.h"

namespace rtl {

FormatSettings& ProcessFormatSettings() {
  static FormatSettings settings;
  return settings;
}

}  // namespace rtl
