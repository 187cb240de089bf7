// A real that the
// one exact step of the header does not settle goes on from the scan: an
// exponent moves the power of ten, and while the mantissa still has at most
// 19 significant digits and the power at most 27 the single multiplication
// or division is exact as before. Everything else goes to glibc's strtold,
// which is correctly rounded for any length, on a copy rewritten as "digits
// e exponent" so that neither the locale's decimal point nor the token's own
// spelling of the exponent ("$", a leading "+") can trip it.
#include "numbers/number_syntax.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace velk {
namespace {

constexpr int kMaximumExponent = 4998;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> ParseIntegerInGeneral(std::string_view token) {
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
    if (token[i] < '0' || token[i] > '9') return std::nullopt;
    magnitude = magnitude * 10 + (token[i] - '0');
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::optional<long double> ParseScannedReal(std::string_view token, const PlainDecimal& decimal, const char* stop) {
  if (!decimal.DigitOrPoint) return std::nullopt;
  const char* end = token.data() + token.size();
  int exponent = 0;
  if (stop != end) {
    if (*stop != 'E' && *stop != 'e') return std::nullopt;
    const std::optional<int32_t> written = ParseInteger(std::string_view(stop + 1, static_cast<size_t>(end - stop - 1)));
    if (!written || *written < -kMaximumExponent || *written > kMaximumExponent) return std::nullopt;
    exponent = *written;
  }

  if (decimal.SignificantDigits == 0) return decimal.Negative ? -0.0L : 0.0L;
  if (decimal.SignificantDigits <= kPlainDecimalDigits) {
    const int power = exponent - decimal.FractionDigits;
    if (power >= -kExactPowerOfTen && power <= kExactPowerOfTen && X87RoundsToExtended()) {
      const long double whole = static_cast<long double>(decimal.Mantissa);
      const long double value = power >= 0 ? whole * kExactPowersOfTen[power] : whole / kExactPowersOfTen[-power];
      return decimal.Negative ? -value : value;
    }
  }

  // "-ddd...ddde-nnnn": every digit of the mantissa, the point taken out
  // into the exponent.
  const size_t integerBegin = decimal.Signed ? 1 : 0;
  const size_t fractionBegin = integerBegin + static_cast<size_t>(decimal.IntegerDigits) + (decimal.Point ? 1 : 0);
  std::string normalised;
  normalised.reserve(token.size() + 16);
  if (decimal.Negative) normalised += '-';
  normalised.append(token.substr(integerBegin, static_cast<size_t>(decimal.IntegerDigits)));
  normalised.append(token.substr(fractionBegin, static_cast<size_t>(decimal.FractionDigits)));
  normalised += 'e';
  normalised += std::to_string(exponent - decimal.FractionDigits);
  const long double value = std::strtold(normalised.c_str(), nullptr);
  // Underflow gives the correctly rounded subnormal or zero, which is the
  // value wanted; only an overflow to infinity is refused.
  if (std::isinf(value)) return std::nullopt;
  return value;
}

}  // namespace velk
