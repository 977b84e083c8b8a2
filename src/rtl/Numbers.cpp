/*
 * Converts text strictly to a 32-bit integer or a double. Integers go to ParseHex or ParseDecimal,
 * depending on the prefix. Doubles take three steps: ParseNumber gathers digits and a power of ten
 * through DecimalBuilder, Scale applies that power in long double, and TryParseDouble checks for
 * overflow before narrowing the result. Text that does not match gives false and 0, while too
 * large a magnitude throws.
 */
#include "rtl/Numbers.h"

#include <array>
#include <cfloat>
#include <cmath>

#include "rtl/Exception.h"
#include "rtl/X87Precision.h"

namespace rtl {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

size_t SkipSpaces(std::string_view text, size_t pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  return pos;
}

// Length of the hexadecimal prefix at pos ("$", "x", "X", "0x", "0X"), 0 when there is none.
size_t HexPrefixLength(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  const char c = text[pos];
  if (c == '$' || c == 'x' || c == 'X') return 1;
  if (c == '0' && pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) return 2;
  return 0;
}

bool ParseHex(std::string_view digits, int32_t& value) {
  if (digits.empty()) return false;
  uint32_t bits = 0;
  int significant = 0;
  for (const char c : digits) {
    const int d = HexDigitValue(c);
    if (d < 0) return false;
    if (bits == 0 && d == 0) continue;  // leading zeros are free
    // Eight digits fill the 32 bits, so a ninth would push the first one out. FFFFFFFF is read as
    // -1.
    if (++significant > 8) return false;
    bits = bits << 4 | static_cast<uint32_t>(d);
  }
  value = static_cast<int32_t>(bits);  // two's complement from 2^31 on
  return true;
}

bool ParseDecimal(std::string_view text, int32_t& value) {
  bool negative = false;
  size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  if (pos == text.size()) return false;
  // The limit is the magnitude of the lowest value, -2147483648, which has no positive
  // counterpart; 2147483648 without a minus is refused after the loop. Testing after each digit
  // keeps the 64-bit sum far from overflow.
  constexpr uint64_t kLimit = uint64_t{1} << 31;
  uint64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    if (!IsDigit(text[pos])) return false;
    magnitude = magnitude * 10 + static_cast<uint64_t>(text[pos] - '0');
    if (magnitude > kLimit) return false;
  }
  if (!negative && magnitude == kLimit) return false;
  value = static_cast<int32_t>(negative ? 0 - magnitude : magnitude);
  return true;
}

// A decimal number as significand digits and a power of ten.
struct Decimal {
  bool negative = false;
  uint64_t significand = 0;  // at most 19 digits, rounded on the first digit left out
  int64_t exponent = 0;
};

class DecimalBuilder {
 public:
  // The digits form a whole number while the exponent tracks the point: "0.05" ends as 5 with
  // exponent -2. Past the 19th digit, a digit before the point only raises the exponent, and one
  // after it changes no place value.
  void AddDigit(int digit, bool afterPoint) {
    if (significand_ == 0 && digit == 0) {  // a leading zero only moves the point
      if (afterPoint) --exponent_;
      return;
    }
    if (digits_ < kMaxDigits) {
      significand_ = significand_ * 10 + static_cast<uint64_t>(digit);
      ++digits_;
      if (afterPoint) --exponent_;
      return;
    }
    if (digits_ == kMaxDigits) {
      roundUp_ = digit >= 5;
      // Counting the 20th digit once moves digits_ past the limit, so later digits cannot alter
      // the rounding choice.
      ++digits_;
    }
    if (!afterPoint) ++exponent_;
  }
  void AddExponent(int64_t exponent) { exponent_ += exponent; }
  // Rounding up gives at most 10^19, which still fits into 64 bits.
  uint64_t Significand() const { return significand_ + (roundUp_ ? 1 : 0); }
  int64_t Exponent() const { return exponent_; }

 private:
  static constexpr int kMaxDigits = 19;  // 10^19 - 1 still fits into 64 bits
  uint64_t significand_ = 0;
  int digits_ = 0;
  bool roundUp_ = false;
  int64_t exponent_ = 0;
};

bool ParseNumber(std::string_view text, Decimal& number) {
  size_t pos = SkipSpaces(text, 0);
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) number.negative = text[pos++] == '-';
  // A sign alone or a text of blanks is no number, but a lone "." passes and gives 0.
  if (pos == text.size()) return false;
  DecimalBuilder builder;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) builder.AddDigit(text[pos] - '0', false);
  if (pos < text.size() && text[pos] == '.') {
    for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos) builder.AddDigit(text[pos] - '0', true);
  }
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos == text.size() || !IsDigit(text[pos])) return false;
    // Far beyond any double either way; the cap only keeps the sum from overflowing.
    constexpr int64_t kCap = 1'000'000;
    int64_t exponent = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
      if (exponent < kCap) exponent = exponent * 10 + (text[pos] - '0');
    builder.AddExponent(negative ? -exponent : exponent);
  }
  if (pos != text.size()) return false;
  number.significand = builder.Significand();
  number.exponent = builder.Exponent();
  return true;
}

// 10^0 .. 10^27: all of them exact with a 64-bit mantissa.
constexpr std::array<long double, 28> kExactPowers = [] {
  std::array<long double, 28> powers{};
  long double p = 1;
  for (auto& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

// 10^16, 10^32, .. 10^4096, each correctly rounded.
constexpr std::array<long double, 9> kBinaryPowers = {1e16L,  1e32L,  1e64L,   1e128L, 1e256L,
                                                      1e512L, 1e1024L, 1e2048L, 1e4096L};

// 10^n for n >= 0; infinity beyond the extended range.
long double PowerOfTen(int64_t n) {
  if (n < static_cast<int64_t>(kExactPowers.size())) return kExactPowers[static_cast<size_t>(n)];
  // This cutoff also keeps the index into kBinaryPowers in range: 5000 / 16 is 312, which needs
  // nine bits, one for each entry.
  if (n > 5000) return HUGE_VALL;
  // The exponent is split into a remainder below 16 and the bits of n / 16. For 300 these are 12
  // and 18, so the product is 10^12 * 10^32 * 10^256.
  long double power = kExactPowers[static_cast<size_t>(n % 16)];
  for (size_t bit = 0, q = static_cast<size_t>(n / 16); q != 0; ++bit, q >>= 1)
    if (q & 1) power *= kBinaryPowers[bit];
  return power;
}

long double Scale(uint64_t significand, int64_t exponent) {
  X87ExtendedPrecision precision;
  auto value = static_cast<long double>(significand);
  X87ExtendedPrecision::Pin(value);
  if (exponent >= 0) {
    value *= PowerOfTen(exponent);
  } else {
    // Dividing avoids negative powers of ten, which binary cannot hold exactly. An exponent below
    // -5000 divides by infinity and gives 0.
    value /= PowerOfTen(-exponent);
  }
  X87ExtendedPrecision::Pin(value);
  return value;
}

// The smallest magnitude that rounds to infinity: the largest double plus half its ulp.
constexpr long double kOverflowThreshold = static_cast<long double>(DBL_MAX) + 0x1p970L;

}  // namespace

bool TryParseInt32(std::string_view text, int32_t& value) {
  const size_t start = SkipSpaces(text, 0);
  const size_t prefix = HexPrefixLength(text, start);
  int32_t parsed = 0;
  // The prefix must come before any sign, so "-$1" goes to ParseDecimal and fails at the "$".
  const bool ok = prefix != 0 ? ParseHex(text.substr(start + prefix), parsed)
                              : ParseDecimal(text.substr(start), parsed);
  value = ok ? parsed : 0;
  return ok;
}

bool TryParseDouble(std::string_view text, double& value) {
  Decimal number;
  if (!ParseNumber(text, number)) {
    value = 0;
    return false;
  }
  double magnitude = 0;
  // Zero skips the scaling: "0e6000" would multiply 0 by infinity, and the resulting NaN would be
  // reported as an overflow.
  if (number.significand != 0) {
    const long double scaled = Scale(number.significand, number.exponent);
    // Written as a negated "less than" so that infinity and NaN are caught too.
    if (!(scaled < kOverflowThreshold)) throw EOverflow();
    magnitude = static_cast<double>(scaled);
  }
  // The sign is applied last, so "-0" gives negative zero.
  value = number.negative ? -magnitude : magnitude;
  return true;
}

}  // namespace rtl
