// The three text conversions of a descriptor tag on arbitrary bytes: none may crash or
// hang; a double is always finite; plain decimal integers and numbers agree with the C
// library; a parsed date/time lies within the calendar's range.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../unit/support/FloatReference.h"
#include "os/Locale.h"
#include "rtl/DateTime.h"
#include "rtl/DateTimeParse.h"
#include "rtl/Exception.h"
#include "rtl/FormatSettings.h"
#include "rtl/Numbers.h"

namespace {

// Traps instead of using assert, so a failed check still stops the run as a crash when NDEBUG is
// defined.
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// [spaces][sign]digits, short enough for strtoll.
bool IsPlainDecimal(const std::string& text) {
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string::npos) return false;
  if (text[pos] == '+' || text[pos] == '-') ++pos;
  const size_t digits = text.size() - pos;
  // At most 18 digits keep the value below 10^18, within long long, so strtoll cannot overflow. A
  // lone sign leaves 0 digits and is refused, as is a zero byte, so c_str() covers the whole text.
  return digits >= 1 && digits <= 18 && text.find_first_not_of("0123456789", pos) == std::string::npos;
}

void CheckInteger(const std::string& text) {
  int32_t value = 0;
  // Parsed before the filter, so arbitrary bytes reach the parser too; the comparison needs plain
  // decimals.
  const bool ok = rtl::TryParseInt32(text, value);
  if (!IsPlainDecimal(text)) return;
  const long long reference = std::strtoll(text.c_str(), nullptr, 10);
  // "2147483648" is one above INT32_MAX, so the parse must report failure there.
  Check(ok == (reference >= INT32_MIN && reference <= INT32_MAX));
  Check(!ok || value == reference);
}

void CheckNumber(const std::string& text) {
  double value = 0;
  bool overflow = false;
  try {
    (void)rtl::TryParseDouble(text, value);
  } catch (const rtl::EOverflow&) {
    overflow = true;
  }
  // Holds after a refused parse and after an overflow too, so neither may leave an infinity or NaN
  // in value.
  Check(std::isfinite(value));
  if (!testing_support::IsPlainNumber(text)) return;
  const testing_support::ReferenceNumber reference = testing_support::ReferenceValue(text);
  Check(overflow == reference.overflow);
  // After an overflow there is no value to compare; otherwise neighbouring doubles are accepted as
  // rounding.
  Check(overflow || testing_support::UlpDistance(value, reference.value) <= 1);
}

rtl::FormatSettings Settings(bool yearFirst, bool localDesignators) {
  rtl::FormatSettings settings;
  settings.dateSeparator = yearFirst ? '-' : '/';
  settings.shortDateFormat = yearFirst ? "yyyy-mm-dd" : "mm/dd/yy";
  if (localDesignators) {
    settings.amDesignator = "vorm.";
    settings.pmDesignator = "";
    settings.decimalSeparator = ',';
  }
  return settings;
}

void CheckDateTime(const std::string& text) {
  // Both bounds are exclusive and lie a full day outside the calendar, which leaves room for the
  // time of day on the first and last dates.
  static const double first = static_cast<double>(rtl::DayNumber({1, 1, 1})) - 1;
  static const double last = static_cast<double>(rtl::DayNumber({9999, 12, 31})) + 1;
  for (const bool yearFirst : {true, false}) {
    for (const bool localDesignators : {true, false}) {
      // The year is a constant, not read from the clock, so a saved input does not change its
      // result with the date.
      const auto value = rtl::ParseDateTime(text, Settings(yearFirst, localDesignators), 2025, os::SameTextInUserLocale);
      Check(!value || (*value > first && *value < last));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built from pointer and length, so zero bytes inside the input are kept.
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckInteger(text);
  CheckNumber(text);
  CheckDateTime(text);
  return 0;
}
