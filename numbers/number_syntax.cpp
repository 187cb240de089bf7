// Real tokens take one of two roads to their value. The common one, a
// mantissa of at most 19 significant digits scaled by a power of ten of
// magnitude at most 27, is exact in one step: the mantissa (below 10^19 <
// 2^64) and 10^27 (2^27 times 5^27, and 5^27 < 2^64) are both exact in the
// 64-bit significand, so a single x87 multiplication or division rounds the
// exact quotient or product once, to nearest. Everything else goes to glibc's
// strtold, which is correctly rounded for any length, on a copy rewritten as
// "digits e exponent" so that neither the locale's decimal point nor the
// token's own spelling of the exponent ("$", a leading "+") can trip it.
#include "numbers/number_syntax.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace velk {
namespace {

constexpr int kMaximumExponent = 4998;
constexpr int kExactMantissaDigits = 19;
static_assert(kPlainDecimalDigits == kExactMantissaDigits);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> ParseInteger(std::string_view token) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  if (i < token.size() && token[i] == '$') {
    ++i;
    if (i == token.size()) return std::nullopt;
    uint32_t pattern = 0;
    for (; i < token.size(); ++i) {
      const int digit = HexDigitValue(token[i]);
      if (digit < 0 || (pattern >> 28) != 0) return std::nullopt;  // not hex, or past 32 bits
      pattern = pattern << 4 | static_cast<uint32_t>(digit);
    }
    // Negated as an unsigned pattern, so that "-$80000000" stays the most
    // negative value instead of overflowing.
    if (negative) pattern = 0u - pattern;
    return static_cast<int32_t>(pattern);
  }
  if (i == token.size()) return std::nullopt;
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t magnitude = 0;
  for (; i < token.size(); ++i) {
    if (!IsDigit(token[i])) return std::nullopt;
    magnitude = magnitude * 10 + (token[i] - '0');
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::optional<long double> ParseReal(std::string_view token) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';

  // One pass over the mantissa gathers the first 19 significant digits as an
  // integer; value = mantissa * 10^(exponent + scale) as long as every digit
  // after them is a zero (exact is false otherwise).
  uint64_t mantissa = 0;
  int significant = 0;
  int scale = 0;
  bool exact = true;
  const size_t integerBegin = i;
  for (; i < token.size() && IsDigit(token[i]); ++i) {
    const unsigned digit = static_cast<unsigned>(token[i] - '0');
    if (significant < kExactMantissaDigits) {
      mantissa = mantissa * 10 + digit;
      if (mantissa != 0) ++significant;
    } else {
      ++scale;
      if (digit != 0) exact = false;
    }
  }
  const size_t integerEnd = i;
  bool point = false;
  size_t fractionBegin = i;
  if (i < token.size() && token[i] == '.') {
    point = true;
    fractionBegin = ++i;
    for (; i < token.size() && IsDigit(token[i]); ++i) {
      const unsigned digit = static_cast<unsigned>(token[i] - '0');
      if (significant < kExactMantissaDigits) {
        mantissa = mantissa * 10 + digit;
        if (mantissa != 0) ++significant;
        --scale;
      } else if (digit != 0) {
        exact = false;
      }
    }
  }
  const size_t fractionEnd = i;
  if (integerEnd == integerBegin && !point) return std::nullopt;

  int exponent = 0;
  if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
    const std::optional<int32_t> written = ParseInteger(token.substr(i + 1));
    if (!written || *written < -kMaximumExponent || *written > kMaximumExponent) return std::nullopt;
    exponent = *written;
  } else if (i != token.size()) {
    return std::nullopt;
  }

  if (exact) {
    if (mantissa == 0) return negative ? -0.0L : 0.0L;
    const int power = exponent + scale;
    if (power >= -kExactPowerOfTen && power <= kExactPowerOfTen && X87RoundsToExtended()) {
      const long double whole = static_cast<long double>(mantissa);
      const long double value = power >= 0 ? whole * kExactPowersOfTen[power] : whole / kExactPowersOfTen[-power];
      return negative ? -value : value;
    }
  }

  // "-ddd...ddde-nnnn": every digit of the mantissa, the point taken out
  // into the exponent.
  std::string normalised;
  normalised.reserve(fractionEnd - integerBegin + 16);
  if (negative) normalised += '-';
  normalised.append(token.substr(integerBegin, integerEnd - integerBegin));
  normalised.append(token.substr(fractionBegin, fractionEnd - fractionBegin));
  if (normalised.empty() || normalised == "-") normalised += '0';
  normalised += 'e';
  normalised += std::to_string(exponent - static_cast<int>(fractionEnd - fractionBegin));
  const long double value = std::strtold(normalised.c_str(), nullptr);
  // Underflow gives the correctly rounded subnormal or zero, which is the
  // value wanted; only an overflow to infinity is refused.
  if (std::isinf(value)) return std::nullopt;
  return value;
}

}  // namespace velk
