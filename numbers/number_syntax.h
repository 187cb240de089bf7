// The token syntax of integers and reals, shared by typed input and the
// far-field table. A token is a run of characters above code 32.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "elementary/default_environment.h"
#include "elementary/extended.h"

namespace velk {

// Runs longer than these are cut there; the rest is left for the next read.
inline constexpr int kMaximumIntegerTokenLength = 32;
inline constexpr int kMaximumRealTokenLength = 64;

// ParseInteger for what its inline part leaves: "$" and hexadecimal digits,
// more than ten digits (leading zeros), and tokens that are no integer.
std::optional<int32_t> ParseIntegerInGeneral(std::string_view token);

// Optional sign, then decimal digits within the 32-bit signed range, or "$"
// and hexadecimal digits of any 32-bit pattern (negated after a "-"). The
// usual token, a sign and at most ten digits, is checked against the range
// in one comparison.
[[gnu::always_inline]] inline std::optional<int32_t> ParseInteger(std::string_view token) {
  const bool negative = !token.empty() && token[0] == '-';
  const size_t first = (negative || (!token.empty() && token[0] == '+')) ? 1 : 0;
  if (token.size() == first || token.size() - first > 10) return ParseIntegerInGeneral(token);
  uint64_t magnitude = 0;
  for (size_t i = first; i < token.size(); ++i) {
    const unsigned digit = static_cast<unsigned char>(token[i] - '0');
    if (digit >= 10) return ParseIntegerInGeneral(token);
    magnitude = magnitude * 10 + digit;
  }
  if (magnitude > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
  return static_cast<int32_t>(negative ? 0 - magnitude : magnitude);
}

// What one pass over the start of a real token finds: an optional sign,
// digits, an optional point and more digits. Real tokens are read from this
// scan alone, the usual ones of a table in the scan's own pass.
struct PlainDecimal {
  uint64_t Mantissa = 0;      // every digit, the point left out, while they fit
  int SignificantDigits = 0;  // from the first non-zero digit; 20 means "more than 19"
  int IntegerDigits = 0;      // before the point
  int FractionDigits = 0;     // after it
  bool Negative = false;
  bool Signed = false;        // a "+" or "-" stands first
  bool Point = false;
  bool DigitOrPoint = false;  // the least a real needs
};

inline constexpr int kPlainDecimalDigits = 19;

// Takes characters from begin while they fit the plain form and returns where
// it stopped: at the end of a plain token, at its "E" or "e", or at a
// character no real may hold there.
// Always inlined: the reading of a table spends a tenth of its time here.
[[gnu::always_inline]] inline const char* ScanPlainDecimal(const char* begin, const char* end,
                                                           PlainDecimal& decimal) {
  // Locals, not the record's fields, carry the loop: the stores through the
  // reference would otherwise be made for every digit.
  const char* p = begin;
  bool negative = false;
  const bool sign = p < end && (*p == '+' || *p == '-');
  if (sign) negative = *p++ == '-';
  uint64_t mantissa = 0;
  int significant = 0;
  const auto digits = [&p, end, &mantissa, &significant] {
    const char* first = p;
    for (; p < end; ++p) {
      const unsigned digit = static_cast<unsigned char>(*p - '0');
      if (digit >= 10) break;
      if (significant < kPlainDecimalDigits) {
        mantissa = mantissa * 10 + digit;
        significant += mantissa != 0;
      } else {
        significant = kPlainDecimalDigits + 1;
      }
    }
    return static_cast<int>(p - first);
  };
  const int integerDigits = digits();
  int fractionDigits = 0;
  const bool point = p < end && *p == '.';
  if (point) {
    ++p;
    fractionDigits = digits();
  }
  decimal.Mantissa = mantissa;
  decimal.SignificantDigits = significant;
  decimal.IntegerDigits = integerDigits;
  decimal.FractionDigits = fractionDigits;
  decimal.Negative = negative;
  decimal.Signed = sign;
  decimal.Point = point;
  decimal.DigitOrPoint = point || integerDigits != 0;
  return p;
}

// Powers of ten that are exact in the 64-bit significand: 10^27 is 2^27
// times 5^27, and 5^27 < 2^64.
inline constexpr int kExactPowerOfTen = 27;
inline constexpr long double kExactPowersOfTen[kExactPowerOfTen + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// The value in one division is exact only when the x87 unit rounds to the
// full 64-bit significand (X87RoundsToExtended). Linux starts every process
// that way, but a library may have lowered it; then the conversion of every
// other token, which does not use the x87 arithmetic for its rounding,
// still gives the right value.
//
// Whether a plain token's value comes in one exact step: a zero, or at most
// 19 significant digits with at most 27 of them after the point, while the
// x87 unit rounds to the full 64-bit significand. The mantissa is exact in
// the significand, and so is the power of ten, so one division rounds the
// exact quotient once, to nearest.
inline bool PlainDecimalHasExactValue(const PlainDecimal& decimal) {
  if (decimal.SignificantDigits > kPlainDecimalDigits) return false;
  return decimal.Mantissa == 0 || (decimal.FractionDigits <= kExactPowerOfTen && X87RoundsToExtended());
}

// That value; only where the above is true.
inline long double PlainDecimalExactValue(const PlainDecimal& decimal) {
  if (decimal.Mantissa == 0) return decimal.Negative ? -0.0L : 0.0L;
  const long double value = static_cast<long double>(decimal.Mantissa) / kExactPowersOfTen[decimal.FractionDigits];
  return decimal.Negative ? -value : value;
}

// The rest of ParseReal, for what the one exact step does not settle: an
// exponent, more than 19 digits, a token that is no real.
std::optional<long double> ParseScannedReal(std::string_view token, const PlainDecimal& decimal, const char* stop);

// Optional sign, digits with an optional point (at least a digit or the
// point), optional E/e and an exponent in the integer syntax within +-4998.
// The value is the nearest extended real; beyond the extended range the token
// is refused, below it reads as zero.
[[gnu::always_inline]] inline std::optional<long double> ParseReal(std::string_view token) {
  PlainDecimal decimal;
  const char* end = token.data() + token.size();
  const char* stop = ScanPlainDecimal(token.data(), end, decimal);
  if (stop == end && decimal.DigitOrPoint && PlainDecimalHasExactValue(decimal)) return PlainDecimalExactValue(decimal);
  return ParseScannedReal(token, decimal, stop);
}

// A finite real in decimal digits alone, as the command line's options are
// written: the "$" of the integer syntax (the table's hexadecimal integers)
// is not taken, not even in an exponent.
inline std::optional<long double> ParseDecimalReal(std::string_view token) {
  if (token.find('$') != std::string_view::npos) return std::nullopt;
  const std::optional<long double> value = ParseReal(token);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// Whether the token is a real, without making its value where the syntax
// alone decides: a plain decimal of at most 64 characters can neither
// overflow nor fail.
[[gnu::always_inline]] inline bool IsReal(std::string_view token) {
  PlainDecimal decimal;
  const char* end = token.data() + token.size();
  const char* stop = ScanPlainDecimal(token.data(), end, decimal);
  if (stop == end && decimal.DigitOrPoint && token.size() <= static_cast<size_t>(kMaximumRealTokenLength)) return true;
  return ParseScannedReal(token, decimal, stop).has_value();
}

}  // namespace velk
