// The gains and angles of nec2c's output read in hundredths against the plain
// conversion they replace: strtod's value printed with "%.2f" and read back,
// lround of the value times 100, and the row's "%12.2f".
//
// Input: 8 bytes of a double (little-endian), whose hundredths are checked
// against "%.2f" of it; the rest is a token, read as a gain and as an angle.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "nec_output/pattern.h"
#include "nec_output/table.h"
#include "nec_output/text.h"

namespace {

using namespace velk::nec2table;

std::string Printed(const char* format, double value) {
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

double AsShown(double value) { return std::strtod(Printed("%.2f", value).c_str(), nullptr); }

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
  }
}

void CheckValue(double value) {
  const Hundredths shown = ShownHundredths(value);
  if (shown.Magnitude == kBeyondHundredths) {
    Check(!std::isfinite(value) || std::fabs(value) * 100 >= 0x1p53, "beyond the limit too early");
    return;
  }
  std::string text;
  AppendHundredths(shown, 12, text);
  Check(text == Printed("%12.2f", value), "the digits of %12.2f");
  Check(SameBits(shown.Value(), AsShown(value)), "the value read back");
}

void CheckToken(std::string_view token) {
  double value = 0;
  const DecimalStatus before = ParseDecimal(token, value);
  Hundredths shown;
  Check(ParseGain(token, shown) == before, "the gain's status");
  if (before == DecimalStatus::kOutOfRange) {
    Check(AboveHighestGain(shown) == (token[0] != '-'), "an overflow above the highest gain");
    Check(!FitsGainColumn(shown), "an overflow in the columns");
  }
  if (before == DecimalStatus::kNumber) {
    const bool above = value > kHighestGain && AsShown(value) > kHighestGain;
    const bool fits = std::fabs(value) < 1e6 ||
                      (std::fabs(value) < 1e9 && AsShown(value) >= kSmallestGain && AsShown(value) <= kLargestGain);
    Check(AboveHighestGain(shown) == above, "above the highest gain");
    Check(FitsGainColumn(shown) == fits, "within the columns");
    if (fits && !above) {
      std::string text;
      AppendHundredths(shown, 12, text);
      Check(text == Printed("%12.2f", value), "the gain's digits");
      Check(SameBits(shown.Value(), AsShown(value)), "the gain's value");
    }
  }
  std::optional<long> angle;
  if (std::optional<double> read = ParseDecimal(token); read && std::fabs(*read) <= 1e6)
    angle = std::lround(*read * 100.0);
  Check(ParseAngle(token) == angle, "the angle");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(double)) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  CheckValue(value);
  CheckToken(std::string_view(reinterpret_cast<const char*>(data) + sizeof value, size - sizeof value));
  return 0;
}
