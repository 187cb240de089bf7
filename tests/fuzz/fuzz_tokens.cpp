// The token readers against an acceptor of the two syntaxes written here from
// their definitions: the same tokens accepted and refused, the same integer,
// and for a real the value glibc's strtold gives for the same decimal number.
//
// Integer: [+-] then digits within the 32-bit signed range, or "$" and hex
// digits of any 32-bit pattern (negated after "-"). Real: [+-], digits, an
// optional "." with digits (a digit or the point at least), then optionally
// E/e and an exponent in the integer syntax within -4998..4998; a value past
// the extended range is refused, an underflow reads as what strtold gives.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "numbers/number_syntax.h"
#include "tests/support/same_bits.h"

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool HexDigit(char c) { return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  return digits;
}

std::optional<int32_t> AcceptInteger(std::string_view t) {
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (!t.empty() && t[0] == '$') {
    t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    for (char c : t)
      if (!HexDigit(c)) return std::nullopt;
    t = WithoutLeadingZeros(t);
    if (t.size() > 8) return std::nullopt;
    const uint32_t pattern = static_cast<uint32_t>(std::strtoul(std::string(t).c_str(), nullptr, 16));
    const uint32_t result = negative ? ~pattern + 1u : pattern;
    int32_t value;
    std::memcpy(&value, &result, sizeof value);
    return value;
  }
  if (t.empty()) return std::nullopt;
  for (char c : t)
    if (!Digit(c)) return std::nullopt;
  t = WithoutLeadingZeros(t);
  if (t.size() > 10) return std::nullopt;
  long long magnitude = std::strtoll(std::string(t).c_str(), nullptr, 10);
  long long value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<long double> AcceptReal(std::string_view t) {
  std::string number;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    if (t[0] == '-') number += '-';
    t.remove_prefix(1);
  }
  size_t i = 0;
  std::string whole, fraction;
  while (i < t.size() && Digit(t[i])) whole += t[i++];
  bool point = false;
  if (i < t.size() && t[i] == '.') {
    point = true;
    ++i;
    while (i < t.size() && Digit(t[i])) fraction += t[i++];
  }
  if (whole.empty() && fraction.empty() && !point) return std::nullopt;
  int exponent = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    const std::optional<int32_t> e = AcceptInteger(t.substr(i + 1));
    if (!e || *e < -4998 || *e > 4998) return std::nullopt;
    exponent = *e;
  } else if (i != t.size()) {
    return std::nullopt;
  }
  number += whole.empty() ? "0" : whole;
  number += '.';
  number += fraction;
  number += 'e';
  number += std::to_string(exponent);
  errno = 0;
  const long double value = std::strtold(number.c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;
  return value;
}

using velk::testing::SameBits;

std::string Shown(std::string_view token) {
  std::string text;
  for (unsigned char c : token) {
    char hex[8];
    std::snprintf(hex, sizeof hex, c >= 33 && c < 127 ? "%c" : "\\x%02x", c);
    text += hex;
  }
  return text;
}

[[noreturn]] void Mismatch(const char* what, std::string_view token) {
  std::fprintf(stderr, "%s differs for the token \"%s\"\n", what, Shown(token).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view token(reinterpret_cast<const char*>(data), size);

  const std::optional<int32_t> integer = velk::ParseInteger(token);
  const std::optional<int32_t> expectedInteger = AcceptInteger(token);
  if (integer.has_value() != expectedInteger.has_value() || (integer && *integer != *expectedInteger))
    Mismatch("ParseInteger", token);

  const std::optional<long double> real = velk::ParseReal(token);
  const std::optional<long double> expectedReal = AcceptReal(token);
  if (real.has_value() != expectedReal.has_value() || (real && !SameBits(*real, *expectedReal)))
    Mismatch("ParseReal", token);
  return 0;
}
