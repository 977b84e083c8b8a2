// A reference for the number syntax on texts of plain form, built on the C library's
// long-double parsing: a correctly rounded extended value, then rounded to double.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

// True for [+-]digits[.digits][(e|E)[+-]digits] with at least one digit before the point
// and few enough exponent digits for strtold to read the exponent exactly.
inline bool IsPlainNumber(std::string_view text) {
  size_t pos = 0;
  auto digits = [&] {
    const size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    return pos - start;
  };
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  if (digits() == 0) return false;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    digits();
  }
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const size_t count = digits();
    if (count == 0 || count > 6) return false;
  }
  return pos == text.size();
}

struct ReferenceNumber {
  bool overflow = false;
  double value = 0;
};

// The reference value of a plain-form text (IsPlainNumber).
inline ReferenceNumber ReferenceValue(const std::string& text) {
  const long double extended = std::strtold(text.c_str(), nullptr);
  const long double threshold = static_cast<long double>(DBL_MAX) + 0x1p970L;  // rounds to infinity
  if (std::fabs(extended) >= threshold) return {true, 0};
  return {false, static_cast<double>(extended)};
}

// 0 for equal doubles, 1 for neighbours, 2 for anything further apart.
inline int UlpDistance(double a, double b) {
  if (a == b) return 0;
  if (std::nextafter(a, b) == b) return 1;
  return 2;
}

}  // namespace testing_support
