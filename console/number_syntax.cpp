// Real tokens take one of two roads to their value. The common one, a
// mantissa of at most 19 significant digits scaled by a power of ten of
// magnitude at most 27, is exact in one step: the mantissa (below 10^19 <
// 2^64) and 10^27 (2^27 times 5^27, and 5^27 < 2^64) are both exact in the
// 64-bit significand, so a single x87 multiplication or division rounds the
// exact quotient or product once, to nearest. Everything else goes to glibc's
// strtold, which is correctly rounded for any length, on a copy rewritten as
// "digits e exponent" so that neither the locale's decimal point nor the
// token's own spelling of the exponent ("$", a leading "+") can trip it.
#include "console/number_syntax.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace velk {
namespace {

constexpr int kMaximumExponent = 4998;
constexpr int kExactMantissaDigits = 19;
constexpr int kExactPowerOfTen = 27;

constexpr long double kPowersOfTen[kExactPowerOfTen + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The one-step road is exact only when the x87 unit rounds to the full
// 64-bit significand. Linux starts every process that way, but a library
// may have lowered it; then the slow road, which does not use the x87
// arithmetic for its rounding, still gives the right value.
bool X87RoundsToExtended() {
  unsigned short control;
  __asm__("fnstcw %0" : "=m"(control));
  return ((control >> 8) & 3) == 3;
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

  // The mantissa: integer digits, then an optional point and fraction digits.
  const size_t integerBegin = i;
  while (i < token.size() && IsDigit(token[i])) ++i;
  const size_t integerDigits = i - integerBegin;
  bool point = false;
  size_t fractionBegin = i;
  if (i < token.size() && token[i] == '.') {
    point = true;
    fractionBegin = ++i;
    while (i < token.size() && IsDigit(token[i])) ++i;
  }
  const size_t fractionDigits = i - fractionBegin;
  if (integerDigits == 0 && !point) return std::nullopt;

  int exponent = 0;
  if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
    const std::optional<int32_t> written = ParseInteger(token.substr(i + 1));
    if (!written || *written < -kMaximumExponent || *written > kMaximumExponent) return std::nullopt;
    exponent = *written;
  } else if (i != token.size()) {
    return std::nullopt;
  }

  // Significant digits: from the first nonzero digit to the last nonzero
  // one. Each digit is addressed through its position in the mantissa with
  // the point removed.
  const size_t totalDigits = integerDigits + fractionDigits;
  auto digitAt = [&](size_t n) {
    return n < integerDigits ? token[integerBegin + n] : token[fractionBegin + (n - integerDigits)];
  };
  size_t first = 0;
  while (first < totalDigits && digitAt(first) == '0') ++first;
  if (first == totalDigits) return negative ? -0.0L : 0.0L;
  size_t last = totalDigits;
  while (digitAt(last - 1) == '0') --last;
  // value = digits[first, last) * 10^power
  const int power = exponent + static_cast<int>(integerDigits) - static_cast<int>(last);

  if (last - first <= kExactMantissaDigits && power >= -kExactPowerOfTen && power <= kExactPowerOfTen &&
      X87RoundsToExtended()) {
    uint64_t mantissa = 0;
    for (size_t n = first; n < last; ++n) mantissa = mantissa * 10 + static_cast<uint64_t>(digitAt(n) - '0');
    const long double exact = static_cast<long double>(mantissa);
    const long double value = power >= 0 ? exact * kPowersOfTen[power] : exact / kPowersOfTen[-power];
    return negative ? -value : value;
  }

  // "-ddd...ddde-nnnn", the significant digits only.
  std::string normalised;
  normalised.reserve(last - first + 16);
  if (negative) normalised += '-';
  for (size_t n = first; n < last; ++n) normalised += digitAt(n);
  normalised += 'e';
  normalised += std::to_string(power);
  const long double value = std::strtold(normalised.c_str(), nullptr);
  // Underflow gives the correctly rounded subnormal or zero, which is the
  // value wanted; only an overflow to infinity is refused.
  if (std::isinf(value)) return std::nullopt;
  return value;
}

}  // namespace velk
