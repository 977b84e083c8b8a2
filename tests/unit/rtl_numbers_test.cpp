/*
 * Checks the conversion of text to 32-bit integers and to doubles: accepted syntax, range limits,
 * rounding and overflow. Tables of cases run through ExpectConversions, which takes the converter
 * as a function pointer. Bad syntax must return false and set the value to 0, whereas a double
 * overflow must throw and leave the value alone. The last test compares random texts with a long
 * double reference, exactly or within one ulp depending on how the text was built.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "rtl/Exception.h"
#include "rtl/Numbers.h"
#include "support/FloatReference.h"

namespace {

// Differs from 0, so a failure that sets 0 can be told from one that does not write at all.
constexpr int32_t kUntouched = 777;
// Used both under the normal control word and under a reduced one. Rounding straight to 53 bits
// gives a different double, so a match shows that the value passed through 64 bits.
constexpr const char* kDoubleRounding = "1.272892297778531856";
constexpr double kDoubleRoundingValue = 1.2728922977785317;

template <typename Value>
struct ConversionCase {
  const char* name;
  std::string text;
  bool ok;
  Value value;  // also the value after a failure: 0
};
using IntCase = ConversionCase<int32_t>;
using FloatCase = ConversionCase<double>;

template <typename Value, size_t N>
void ExpectConversions(const ConversionCase<Value> (&cases)[N], bool (*convert)(std::string_view, Value&)) {
  // The array is taken by reference so that its length is deduced, and the converter's signature
  // has to match the table's value type.
  for (const ConversionCase<Value>& c : cases) {
    SCOPED_TRACE(c.name);
    Value value = kUntouched;
    EXPECT_EQ(convert(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
}

TEST(TryParseInt32, FollowsTheIntegerSyntax) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // The magnitude 2147483648 fits only with a minus sign. Spaces may lead but not trail, and a tab
  // is not accepted as a space. The zero-byte case is built with an explicit length, because a
  // plain literal would end before that byte and parse as 1.
  const IntCase cases[] = {
      {"plain", "42", true, 42},
      {"leading spaces", "  42", true, 42},
      {"plus", "+7", true, 7},
      {"minus zero", "-0", true, 0},
      {"leading zeros", "0123", true, 123},
      {"upper end", "2147483647", true, kMax},
      {"one above", "2147483648", false, 0},
      {"lower end", "-2147483648", true, kMin},
      {"one below", "-2147483649", false, 0},
      {"far beyond 64 bits", "99999999999999999999999", false, 0},
      {"trailing space", "42 ", false, 0},
      {"trailing letters", "12abc", false, 0},
      {"leading tab", "\t42", false, 0},
      {"empty", "", false, 0},
      {"spaces alone", "   ", false, 0},
      {"sign alone", "-", false, 0},
      {"space after sign", "- 1", false, 0},
      {"fraction", "1.0", false, 0},
      {"exponent", "1e3", false, 0},
      {"zero byte", std::string("1\0", 2), false, 0},
  };
  ExpectConversions(cases, rtl::TryParseInt32);
}

TEST(TryParseInt32, ReadsHexadecimalAsTwosComplement) {
  // The digits are taken as a 32-bit pattern, so $80000000 is the minimum and $FFFFFFFF is -1.
  // Significant bits count rather than digits: seven zeros before eight F are fine, while
  // $100000000 needs 33 bits and fails. No sign is accepted on either side of the prefix.
  const IntCase cases[] = {
      {"dollar", "$1F", true, 31},
      {"0x", "0x1f", true, 31},
      {"0X", "0X1F", true, 31},
      {"x", "x1f", true, 31},
      {"X", "X1F", true, 31},
      {"after spaces", "  $10", true, 16},
      {"largest positive", "$7FFFFFFF", true, std::numeric_limits<int32_t>::max()},
      {"top bit", "$80000000", true, std::numeric_limits<int32_t>::min()},
      {"eight F", "$FFFFFFFF", true, -1},
      {"leading zeros are free", "$0000000FFFFFFFF", true, -1},
      {"33 bits", "$100000000", false, 0},
      {"sign before prefix", "-$1F", false, 0},
      {"plus before prefix", "+0x1F", false, 0},
      {"dollar alone", "$", false, 0},
      {"0x alone", "0x", false, 0},
      {"sign after prefix", "$-1", false, 0},
      {"not a hex digit", "$1G", false, 0},
      {"trailing space", "$1F ", false, 0},
      {"doubled prefix", "0x0x1", false, 0},
  };
  ExpectConversions(cases, rtl::TryParseInt32);
}

TEST(TryParseDouble, FollowsTheNumberSyntax) {
  // Digits may be missing on both sides of the point, so "." is 0, but an exponent letter needs at
  // least one digit after it. Values too small for a double succeed as 0, unlike those too large.
  // A zero mantissa stays 0 however large its exponent is.
  const FloatCase cases[] = {
      {"fraction", "3.25", true, 3.25},
      {"signed exponent", "-1.5e3", true, -1500},
      {"capital E, negative exponent", "2E-2", true, 0.02},
      {"plus exponent", "1e+2", true, 100},
      {"no integer digits", ".5", true, 0.5},
      {"no fraction digits", "5.", true, 5},
      {"point alone", ".", true, 0},
      {"exponent without digits before", "e5", true, 0},
      {"sign and point", "-.", true, 0},
      {"leading spaces", "  7", true, 7},
      {"zero with a huge exponent", "0e99999999999999999999", true, 0},
      {"long exponent", "1e0000000000000000000000000000005", true, 1e5},
      {"digits beyond the mantissa", "0.1000000000000000000000000000000000001", true, 0.1},
      {"largest double", "1.7976931348623157e308", true, DBL_MAX},
      {"rounds down to the largest double", "1.7976931348623158e308", true, DBL_MAX},
      {"smallest normal", "2.2250738585072014e-308", true, DBL_MIN},
      {"subnormal", "1e-320", true, 1e-320},
      {"smallest subnormal", "4.9406564584124654e-324", true, std::numeric_limits<double>::denorm_min()},
      {"below every double", "1e-400", true, 0},
      {"far below", "1e-99999999999", true, 0},
      {"exponent without digits", "1e", false, 0},
      {"exponent sign alone", "1e+", false, 0},
      {"comma", "1,5", false, 0},
      {"trailing space", "7 ", false, 0},
      {"leading tab", "\t7", false, 0},
      {"empty", "", false, 0},
      {"spaces alone", "   ", false, 0},
      {"sign alone", "+", false, 0},
      {"two points", "1.2.3", false, 0},
      {"fractional exponent", "1e5.0", false, 0},
      {"hexadecimal", "0x10", false, 0},
      {"infinity word", "inf", false, 0},
      {"not-a-number word", "nan", false, 0},
  };
  ExpectConversions(cases, rtl::TryParseDouble);
}

TEST(TryParseDouble, RoundsThroughA64BitMantissa) {
  const FloatCase cases[] = {
      // 2^53 + 1 is exact in 64 bits and then a tie, which goes to the even neighbour.
      {"tie to even", "9007199254740993", true, 9007199254740992.0},
      // Just above the midpoint between two doubles, nearer to it than half an extended
      // ulp: the 64-bit value is the midpoint itself, and the tie goes to the even lower
      // neighbour (rounding straight to 53 bits would give the upper one, ...532).
      {"double rounding", kDoubleRounding, true, kDoubleRoundingValue},
  };
  ExpectConversions(cases, rtl::TryParseDouble);
}

#if defined(__i386__) || defined(__x86_64__)
uint16_t X87ControlWord() {
  uint16_t word = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(word));
  return word;
}

void SetX87ControlWord(uint16_t word) { __asm__ __volatile__("fldcw %0" : : "m"(word)); }

TEST(TryParseDouble, UsesExtendedPrecisionWhateverTheControlWord) {
  const uint16_t original = X87ControlWord();
  // At this precision x87 results are rounded to 53 bits, so a conversion relying on the caller's
  // setting would miss the expected value.
  constexpr uint16_t kDoublePrecision = 0x027F;  // all masked, 53-bit mantissa, nearest
  SetX87ControlWord(kDoublePrecision);
  double value = 0;
  const bool ok = rtl::TryParseDouble(kDoubleRounding, value);
  // Read straight after the call, since the conversion must leave the caller's word as it found
  // it.
  const uint16_t after = X87ControlWord();
  // The original word comes back before the expectations, so a failing check cannot leave later
  // code running at reduced precision.
  SetX87ControlWord(original);
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, kDoubleRoundingValue);
  EXPECT_EQ(after, kDoublePrecision);
}
#endif

TEST(TryParseDouble, OverflowRaisesAndLeavesTheValue) {
  // 1e400 still fits the extended format, whose largest value is near 1.2e4932, and overflows on
  // narrowing to double; 1e5000 fits neither. The 400 ones overflow without any exponent.
  const std::string cases[] = {
      "1e400",
      "-1e400",
      "1.7976931348623159e308",  // past the largest double plus half its ulp
      "1e99999999999999999999",
      std::string(400, '1'),
      "1e5000",  // beyond the extended range as well
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    double value = kUntouched;
    try {
      (void)rtl::TryParseDouble(text, value);
      ADD_FAILURE() << "no overflow";
    } catch (const rtl::EOverflow& error) {
      EXPECT_STREQ(error.what(), "Floating point overflow");
    }
    // The preset must survive the throw, unlike a syntax failure, which writes 0.
    EXPECT_EQ(value, kUntouched);
  }
}

// Random texts of plain form against the C library's correctly rounded long double.
// Texts whose digits fit the 64-bit mantissa and whose power of ten is exact in it need a
// single rounding to extended and so must agree exactly; the others within one ulp.
TEST(TryParseDouble, AgreesWithLongDoubleParsing) {
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937_64 random(20240305);
  auto digits = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  auto between = [&](int low, int high) {
    // Both ends are included: between(0, 9) draws from 10 values. The remainder is cast to int
    // before the addition because low can be negative.
    return low + static_cast<int>(random() % static_cast<uint64_t>(high - low + 1));
  };
  int compared = 0;
  int differing = 0;
  for (int i = 0; i < 20000; ++i) {
    const bool simple = i % 2 == 0;
    // Simple texts have at most 10 + 9 = 19 digits, which stay below 2^64.
    const int intDigits = simple ? between(1, 10) : between(1, 30);
    const int fracDigits = simple ? between(0, 9) : between(0, 30);
    // The digits read as a whole number are scaled by 10^(exponent - fracDigits), so this range
    // keeps the scale within 10^-27 to 10^27. 10^27 is exact in 64 bits since 5^27 is below 2^63.
    // With 4 fraction digits, for example, the exponent runs from -23 to 31.
    const int exponent = simple ? between(fracDigits - 27, fracDigits + 27) : between(-340, 310);
    std::string text;
    if (random() % 2) text += '-';
    text += digits(intDigits);
    // Without fraction digits, half of the texts still get a bare point, as in "12."; a zero
    // exponent is likewise written out in half of its cases.
    if (fracDigits > 0 || random() % 2) text.append(".").append(digits(fracDigits));
    if (exponent != 0 || random() % 2) text.append(random() % 2 ? "e" : "E").append(std::to_string(exponent));
    ASSERT_TRUE(testing_support::IsPlainNumber(text)) << text;

    const testing_support::ReferenceNumber reference = testing_support::ReferenceValue(text);
    double value = 0;
    bool overflow = false;
    try {
      EXPECT_TRUE(rtl::TryParseDouble(text, value)) << text;
    } catch (const rtl::EOverflow&) {
      overflow = true;
    }
    // Both sides must agree on overflow first, since an overflowing text leaves no value to
    // compare.
    ASSERT_EQ(overflow, reference.overflow) << text;
    if (overflow) continue;
    const int distance = testing_support::UlpDistance(value, reference.value);
    if (simple) {
      ASSERT_EQ(distance, 0) << text;
    } else {
      ASSERT_LE(distance, 1) << text;
      ++compared;
      // The distance is at most 1 here, so the sum counts the texts that differ.
      differing += distance;
    }
  }
  // Rounding differences are confined to texts within a few extended ulps of a midpoint.
  EXPECT_GT(compared, 5000);
  // At most one text in a hundred may differ, for example 80 of 8000. The minimum of 5000
  // comparisons keeps this share from being met by a handful of texts when many overflow.
  EXPECT_LE(differing * 100, compared);
}

}  // namespace
