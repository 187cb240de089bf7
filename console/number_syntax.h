// The token syntax of integers and reals, shared by typed input and the
// pattern file. A token is a run of characters above code 32.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/extended.h"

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
// value is ParseReal's, which PlainDecimalValue gives at once in the usual
// case. Anything else (an exponent, a letter) stops the scan early, and the
// token is then ParseReal's to judge.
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

// The value of a scanned plain decimal by the one exact step that ParseReal
// takes for it (at most 19 significant digits, at most 27 of them after the
// point), the same bits; nullopt where ParseReal would go the other way.
std::optional<long double> PlainDecimalValue(const PlainDecimal& decimal);

}  // namespace velk
