// Words and numbers of nec2c's output, and nec2table's ways of writing them.
#include "nec_output/text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numbers/number_syntax.h"

namespace velk::nec2table {

namespace {

bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  Tokens(line, tokens, line.size());
  return tokens;
}

void Tokens(std::string_view line, std::vector<std::string_view>& words, size_t most) {
  words.clear();
  size_t i = 0;
  while (i < line.size() && words.size() < most) {
    while (i < line.size() && IsBlankChar(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsBlankChar(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
}

DecimalStatus ParseDecimal(std::string_view token, double& value) {
  if (token.empty() || token.size() > 64 ||
      token.find_first_not_of("0123456789+-.eE") != std::string_view::npos) {
    return DecimalStatus::kNotANumber;
  }
  std::string text(token);
  errno = 0;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return DecimalStatus::kNotANumber;
  // An underflow is a value too small to tell from zero, which is what the
  // two decimals of the table will show; an overflow has no value at all.
  if (!std::isfinite(value) || (errno == ERANGE && std::fabs(value) >= 1.0)) {
    return DecimalStatus::kOutOfRange;
  }
  return DecimalStatus::kNumber;
}

std::optional<double> ParseDecimal(std::string_view token) {
  double value = 0;
  if (ParseDecimal(token, value) != DecimalStatus::kNumber) return std::nullopt;
  return value;
}

Hundredths ShownHundredths(double value) {
  Hundredths shown;
  shown.Negative = std::signbit(value);
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int exponentField = static_cast<int>(bits >> 52 & 0x7ff);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (exponentField == 0x7ff) {
    shown.Magnitude = kBeyondHundredths;
    return shown;
  }
  // |value| = significand * 2^exponent exactly, and the significand times
  // 100 stays below 2^60, so the hundredths are that product shifted, with
  // the bits shifted out deciding the rounding.
  const uint64_t significand = exponentField == 0 ? fraction : fraction | uint64_t{1} << 52;
  const int exponent = (exponentField == 0 ? 1 : exponentField) - 1075;
  const uint64_t product = significand * 100;
  if (exponent >= 0) {
    shown.Magnitude = exponent > 10 || product > kLargestHundredths >> exponent ? kBeyondHundredths
                                                                                  : product << exponent;
    return shown;
  }
  const int shift = -exponent;
  // Below half a hundredth, whatever the bits.
  if (shift > 60) return shown;
  uint64_t quotient = product >> shift;
  const uint64_t rest = product & ((uint64_t{1} << shift) - 1);
  const uint64_t half = uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (quotient & 1) != 0)) ++quotient;
  shown.Magnitude = quotient > kLargestHundredths ? kBeyondHundredths : quotient;
  return shown;
}

namespace {

// The largest plain token's hundredths taken as they are: below 2^44
// units, where a double's half ulp is under half a hundredth, the value
// strtod makes of the token rounds back to the token's own digits.
constexpr uint64_t kPlainHundredths = 1'000'000'000'000'000;

}  // namespace

bool ReadPlainHundredths(std::string_view token, Hundredths& hundredths) {
  if (token.size() > 64) return false;
  PlainDecimal decimal;
  const char* end = token.data() + token.size();
  if (ScanPlainDecimal(token.data(), end, decimal) != end || decimal.IntegerDigits + decimal.FractionDigits == 0 ||
      decimal.FractionDigits > 2 || decimal.SignificantDigits > 15) {
    return false;
  }
  constexpr uint64_t kScale[3] = {100, 10, 1};
  const uint64_t magnitude = decimal.Mantissa * kScale[decimal.FractionDigits];
  if (magnitude > kPlainHundredths) return false;
  hundredths.Magnitude = magnitude;
  hundredths.Negative = decimal.Negative;
  return true;
}

DecimalStatus ParseGain(std::string_view token, Hundredths& hundredths) {
  if (ReadPlainHundredths(token, hundredths)) return DecimalStatus::kNumber;
  double value = 0;
  const DecimalStatus status = ParseDecimal(token, value);
  if (status == DecimalStatus::kNumber) hundredths = ShownHundredths(value);
  if (status == DecimalStatus::kOutOfRange) hundredths = {kBeyondHundredths, token[0] == '-'};
  return status;
}

char* PutHundredths(const Hundredths& hundredths, int width, char* end) {
  // Two digits at a time from a table: the writing of a table does this
  // for every gain.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* first = end;
  uint64_t rest = hundredths.Magnitude;
  const unsigned fraction = static_cast<unsigned>(rest % 100);
  rest /= 100;
  first -= 2;
  std::memcpy(first, kPairs + 2 * fraction, 2);
  *--first = '.';
  while (rest >= 100) {
    first -= 2;
    std::memcpy(first, kPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (rest >= 10) {
    first -= 2;
    std::memcpy(first, kPairs + 2 * rest, 2);
  } else {
    *--first = static_cast<char>('0' + rest);
  }
  if (hundredths.Negative) *--first = '-';
  while (end - first < width) *--first = ' ';
  return first;
}

void AppendHundredths(const Hundredths& hundredths, int width, std::string& out) {
  char room[kHundredthsRoom];
  char* end = room + sizeof room;
  if (width > kHundredthsRoom) {
    out.append(static_cast<size_t>(width - kHundredthsRoom), ' ');
    width = kHundredthsRoom;
  }
  const char* first = PutHundredths(hundredths, width, end);
  out.append(first, static_cast<size_t>(end - first));
}

std::optional<long> ParseAngle(std::string_view token) {
  // As nec2c writes angles ("90.00"): the value's hundredths are the
  // token's, which lround of strtod's value times 100 gives too.
  Hundredths plain;
  if (ReadPlainHundredths(token, plain)) {
    if (plain.Magnitude > 100'000'000) return std::nullopt;
    const long magnitude = static_cast<long>(plain.Magnitude);
    return plain.Negative ? -magnitude : magnitude;
  }
  std::optional<double> value = ParseDecimal(token);
  if (!value || std::fabs(*value) > 1e6) return std::nullopt;
  return std::lround(*value * 100.0);
}

std::string AngleText(long hundredths) {
  char text[32];
  if (hundredths % 100 == 0) {
    std::snprintf(text, sizeof text, "%ld", hundredths / 100);
  } else {
    std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
  }
  return text;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result = text;
  if (result[0] == '-' && result.find_first_not_of("-0.") == std::string::npos) result.erase(0, 1);
  return result;
}

std::string FrequencyText(double mhz) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g MHz", mhz);
  return text;
}

}  // namespace velk::nec2table
