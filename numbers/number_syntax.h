// The token syntax of integers and reals, shared by typed input and the
// pattern file. A token is a run of characters above code 32.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "numbers/extended.h"

namespace velk {

// Runs longer than these are cut there; the rest is left for the next read.
inline constexpr int MaximumIntegerTokenLength = 32;
inline constexpr int MaximumRealTokenLength = 64;

// Optional sign, then decimal digits within the 32-bit signed range, or "$"
// and hexadecimal digits of any 32-bit pattern (negated after a "-").
std::optional<int32_t> ParseInteger(std::string_view token);

// Optional sign, digits with an optional point (at least a digit or the
// point), optional E/e and an exponent in the integer syntax within +-4998.
// The value is the nearest extended real; beyond the extended range the token
// is refused, below it reads as zero.
std::optional<long double> ParseReal(std::string_view token);

// The common real token of a table -- an optional sign, digits, an optional
// point and more digits, no exponent -- scanned in the same pass that finds
// the token's end, for readers that take tokens straight out of a buffer.
struct PlainDecimal {
  uint64_t Mantissa = 0;      // every digit, the point left out, while they fit
  int SignificantDigits = 0;  // from the first non-zero digit; 20 means "more than 19"
  int FractionDigits = 0;
  bool Negative = false;
  bool DigitOrPoint = false;  // the least a real needs
};

inline constexpr int kPlainDecimalDigits = 19;

// Takes characters from begin while they fit the plain form and returns where
// it stopped. When DigitOrPoint is set and the stop is the token's end, the
// token is a real of the syntax above that can neither overflow nor fail to
// parse (it has no exponent, and a token holds at most 64 characters); its
// value is ParseReal's, which PlainDecimalExactValue below gives at once in
// the usual case. Anything else (an exponent, a letter) stops the scan early,
// and the token is then ParseReal's to judge.
inline const char* ScanPlainDecimal(const char* begin, const char* end, PlainDecimal& decimal) {
  // Locals, not the record's fields, carry the loop: the stores through the
  // reference would otherwise be made for every digit.
  const char* p = begin;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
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
  bool digitOrPoint = digits() != 0;
  int fractionDigits = 0;
  if (p < end && *p == '.') {
    ++p;
    digitOrPoint = true;
    fractionDigits = digits();
  }
  decimal.Mantissa = mantissa;
  decimal.SignificantDigits = significant;
  decimal.FractionDigits = fractionDigits;
  decimal.Negative = negative;
  decimal.DigitOrPoint = digitOrPoint;
  return p;
}

// Powers of ten that are exact in the 64-bit significand: 10^27 is 2^27
// times 5^27, and 5^27 < 2^64.
inline constexpr int kExactPowerOfTen = 27;
inline constexpr long double kExactPowersOfTen[kExactPowerOfTen + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// The one-step road is exact only when the x87 unit rounds to the full
// 64-bit significand. Linux starts every process that way, but a library
// may have lowered it; then the slow road, which does not use the x87
// arithmetic for its rounding, still gives the right value.
inline bool X87RoundsToExtended() {
  unsigned short control;
  __asm__("fnstcw %0" : "=m"(control));
  return ((control >> 8) & 3) == 3;
}

// Whether ParseReal takes a scanned plain decimal's value in its one exact
// step: a zero, or at most 19 significant digits with at most 27 of them
// after the point, while the x87 unit rounds to the full 64-bit significand.
// Otherwise ParseReal goes the other way and must be asked.
inline bool PlainDecimalHasExactValue(const PlainDecimal& decimal) {
  if (decimal.SignificantDigits > kPlainDecimalDigits) return false;
  return decimal.Mantissa == 0 || (decimal.FractionDigits <= kExactPowerOfTen && X87RoundsToExtended());
}

// That value, the same bits as ParseReal's; only where the above is true.
inline long double PlainDecimalExactValue(const PlainDecimal& decimal) {
  if (decimal.Mantissa == 0) return decimal.Negative ? -0.0L : 0.0L;
  const long double value = static_cast<long double>(decimal.Mantissa) / kExactPowersOfTen[decimal.FractionDigits];
  return decimal.Negative ? -value : value;
}

// Whether [begin, end) is a plain decimal: an optional sign, digits, an
// optional point and digits, at least one digit or the point.
inline bool IsPlainDecimal(const char* begin, const char* end) {
  const char* p = begin;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  const char* digits = p;
  while (p < end && static_cast<unsigned char>(*p - '0') < 10) ++p;
  bool digitOrPoint = p != digits;
  if (p < end && *p == '.') {
    ++p;
    digitOrPoint = true;
    while (p < end && static_cast<unsigned char>(*p - '0') < 10) ++p;
  }
  return digitOrPoint && p == end;
}

}  // namespace velk
