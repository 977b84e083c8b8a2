// Strict conversions of 8-bit text to 32-bit integers and to doubles: the whole text must
// match, and the out-value always receives a number (0 when the text does not match).
#pragma once

#include <cstdint>
#include <string_view>

namespace rtl {

// Leading spaces (code 32 only), then either an optional sign and decimal digits within the
// 32-bit signed range, or one of the prefixes "$", "x", "X", "0x", "0X" and hexadecimal
// digits of at most 32 significant bits, read as two's complement. Nothing may follow.
[[nodiscard]] bool TryParseInt32(std::string_view text, int32_t& value);

// Leading spaces (code 32 only), an optional sign, digits, optionally "." and digits,
// optionally "E" or "e", an optional sign and at least one digit; the point is always "."
// and both digit parts may be empty (the number is then 0). Nothing may follow. The value
// is worked out with a 64-bit mantissa in x87 extended precision and rounded to the nearest
// double; magnitudes below the smallest double go to the nearest value down to 0.
// Throws EOverflow, leaving value untouched, when the magnitude exceeds the largest double.
[[nodiscard]] bool TryParseDouble(std::string_view text, double& value);

}  // namespace rtl
