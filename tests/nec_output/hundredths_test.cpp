// The gains in hundredths against the plain conversion they replace: strtod's
// value, printed with "%.2f" and read back with strtod; the angles against
// lround of strtod's value times 100; the table's rows against "%9d%12.2f"
// printing; the average gain against pow of every gain.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "nec_output/model_checks.h"
#include "nec_output/pattern.h"
#include "nec_output/table.h"
#include "nec_output/text.h"

namespace velk::nec2table {
namespace {

std::string Printed(const char* format, double value) {
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The value as the table's text shows it and its reader gets it back.
double ReferenceAsShown(double value) { return std::strtod(Printed("%.2f", value).c_str(), nullptr); }

// The angle as nec2table read it before: strtod's value within 1e6 degrees,
// times 100, rounded half away from zero.
std::optional<long> ReferenceAngle(std::string_view token) {
  std::optional<double> value = ParseDecimal(token);
  if (!value || std::fabs(*value) > 1e6) return std::nullopt;
  return std::lround(*value * 100.0);
}

// The checks as they were made on the value itself.
bool ReferenceFitsColumn(double gain) {
  if (std::fabs(gain) < 1e6) return true;
  if (std::fabs(gain) >= 1e9) return false;
  double shown = ReferenceAsShown(gain);
  return shown >= kSmallestGain && shown <= kLargestGain;
}
bool ReferenceAboveHighest(double gain) { return gain > kHighestGain && ReferenceAsShown(gain) > kHighestGain; }

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Written(const Hundredths& hundredths, int width) {
  std::string text;
  AppendHundredths(hundredths, width, text);
  return text;
}

// What a value must give: "%.2f"'s digits and, read back, strtod's value of
// them; kBeyondHundredths only past kLargestHundredths, for the infinities
// and for NANs.
void ExpectShownAsPrinted(double value) {
  const Hundredths shown = ShownHundredths(value);
  if (shown.Magnitude == kBeyondHundredths) {
    EXPECT_TRUE(!std::isfinite(value) || std::fabs(value) * 100 >= 0x1p53) << Printed("%a", value);
    return;
  }
  ASSERT_LE(shown.Magnitude, kLargestHundredths) << Printed("%a", value);
  EXPECT_EQ(Written(shown, 0), Printed("%.2f", value)) << Printed("%a", value);
  EXPECT_EQ(Written(shown, 12), Printed("%12.2f", value)) << Printed("%a", value);
  EXPECT_TRUE(SameBits(shown.Value(), ReferenceAsShown(value))) << Printed("%a", value);
}

// Halves of a hundredth that a double holds exactly, ties to even; values a
// hair either side of a printed .xx5 that is no tie in binary; both zeros
// and the smallest magnitudes; the largest magnitudes below the limit.
TEST(ShownHundredthsTest, HardCasesPrintAsPrintfPrintsThem) {
  const double cases[] = {
      0.0, -0.0, 0.125, 0.375, 0.625, 0.875, -0.125, -0.375, 1.125, 2.5, 0.005, 0.015, 0.025, 0.035, 0.045,
      1.005, 2.675, 1.015, -1.005, -0.005, -0.004999, -0.001, 0.004999999999999999, 0.0050000000000000001,
      99.995, 100.0, 100.005, 100.01, 99999999.99, 99999999.995, -9999999.99, -9999999.995, 999.995, -999.99,
      5e-324, -5e-324, DBL_MIN, -DBL_MIN, 1e-300, 0.5, 1.0 / 3, 2.0 / 3, 12.345, 8.125, 1e6 + 0.125,
      1e9 + 0.125, 1e12 + 0.125, 0x1p40 + 0.375, 0x1p44 + 0.5, 0x1p45, 0x1p46 + 0.25, 9e13, 9.007199254740991e13,
      std::nextafter(0.125, 0.0), std::nextafter(0.125, 1.0), std::nextafter(0.005, 0.0), std::nextafter(0.005, 1.0),
  };
  for (double value : cases) ExpectShownAsPrinted(value);
}

TEST(ShownHundredthsTest, TiesOfManySizesGoToTheEvenHundredth) {
  for (int power = 0; power <= 44; ++power) {
    for (int eighth = 1; eighth < 8; eighth += 2) {
      ExpectShownAsPrinted(std::ldexp(1.0, power) + eighth / 8.0);
      ExpectShownAsPrinted(-(std::ldexp(1.0, power) + eighth / 8.0));
    }
  }
}

TEST(ShownHundredthsTest, BeyondTheLimitAndSpecialValues) {
  const double cases[] = {0x1p53,
                          1e17,
                          -1e17,
                          1e300,
                          -DBL_MAX,
                          DBL_MAX,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (double value : cases) {
    const Hundredths shown = ShownHundredths(value);
    EXPECT_EQ(shown.Magnitude, kBeyondHundredths) << value;
    if (!std::isnan(value)) {
      EXPECT_EQ(shown.Negative, value < 0) << value;
    }
  }
}

// Every bit pattern is as likely, so every exponent is met, the subnormals
// and the range the table holds among them; then values near the gains.
TEST(ShownHundredthsTest, RandomValuesPrintAsPrintfPrintsThem) {
  std::mt19937_64 random(20261226);
  for (int i = 0; i < 300000; ++i) {
    uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    ExpectShownAsPrinted(value);
  }
  std::uniform_real_distribution<double> near(-1100.0, 150.0);
  for (int i = 0; i < 300000; ++i) ExpectShownAsPrinted(near(random));
  // Whole thousandths and ten-thousandths, where "%.2f" meets its ties.
  std::uniform_int_distribution<int64_t> thousandths(-2'000'000, 2'000'000);
  for (int i = 0; i < 200000; ++i) {
    ExpectShownAsPrinted(static_cast<double>(thousandths(random)) / 1000.0);
    ExpectShownAsPrinted(static_cast<double>(thousandths(random)) / 10000.0);
  }
}

// The token as ParseDecimal reads it, then the plain conversion; a gain in
// hundredths gives the same status, digits and value.
void ExpectGainAsBefore(const std::string& token) {
  Hundredths shown;
  const DecimalStatus status = ParseGain(token, shown);
  double value = 0;
  const DecimalStatus before = ParseDecimal(token, value);
  ASSERT_EQ(status, before) << token;
  if (before == DecimalStatus::kOutOfRange) {
    EXPECT_EQ(shown.Magnitude, kBeyondHundredths) << token;
    EXPECT_EQ(shown.Negative, token[0] == '-') << token;
    // An overflow was above the highest gain when its token had no minus.
    EXPECT_EQ(AboveHighestGain(shown), token[0] != '-') << token;
    EXPECT_FALSE(FitsGainColumn(shown)) << token;
  }
  if (before != DecimalStatus::kNumber) return;
  EXPECT_EQ(AboveHighestGain(shown), ReferenceAboveHighest(value)) << token;
  EXPECT_EQ(FitsGainColumn(shown), ReferenceFitsColumn(value)) << token;
  if (!FitsGainColumn(shown) || AboveHighestGain(shown)) return;
  EXPECT_EQ(Written(shown, 12), Printed("%12.2f", value)) << token;
  EXPECT_TRUE(SameBits(shown.Value(), ReferenceAsShown(value))) << token;
}

void ExpectAngleAsBefore(const std::string& token) { EXPECT_EQ(ParseAngle(token), ReferenceAngle(token)) << token; }

TEST(ParseGainTest, TokensOfEveryFormReadAsBefore) {
  const std::vector<std::string> tokens = {
      "-999.99", "-11.37", "12.08", "0.00", "-0.00", "+0.00", "-0", "0", "5", "5.", ".5", "-.5", "+.25", "5.1",
      "100.00", "100.01", "100.004", "100.005", "100.0049999999999", "1.005", "2.675", "0.125", "-0.125", "-0.004",
      "-0.005", "1e2", "1.0001E+02", "1E-400", "-1E-400", "1e400", "-1e400", "+1e400", "1e309", "99999999.99",
      "99999999.994", "99999999.995", "100000000.00", "-9999999.99", "-9999999.995", "-10000000.00", "1e9",
      "-1e9", "999999.995", "1000000.00", "12345678901234.56", "123456789012345.67", "9007199254740993",
      "00000000000000000000000000000000000000000000000000000000000012.50", "0000000000000000000000000000000000000000000000000000000000012.50",
      ".", "-", "+", "", "1.2.3", "--1", "1e", "e5", "nan", "inf", "0x10", "1,5", "12.3.", "1e+", "1ee2",
      "12a", "-.", "+-1", "1.25e-1", "0.0125e1",
  };
  for (const std::string& token : tokens) ExpectGainAsBefore(token);
}

TEST(ParseAngleTest, TokensOfEveryFormReadAsBefore) {
  const std::vector<std::string> tokens = {
      "0.00", "90.00", "180.00", "-0.00", "359.00", "360.00", "22.50", "0.005", "0.015", "1.005", "-1.005",
      "1000000.00", "1000000.01", "-1000000.00", "-1000000.01", "999999.995", "1e6", "1.0000001e6", "1e2",
      "+45", "45.", ".5", "123456789012.34", "x", "", "1e400", "1E-400", "0.125", "-0.125", "2.5e-3",
  };
  for (const std::string& token : tokens) ExpectAngleAsBefore(token);
}

// Tokens made as nec2c and as a hand or another program could write them:
// fixed with 0 to 4 decimals, the exponent form, signs, leading zeros.
TEST(ParseGainTest, RandomTokensReadAsBefore) {
  std::mt19937_64 random(144300);
  std::uniform_int_distribution<int> decimals(0, 4), form(0, 5), magnitudeDigits(0, 12);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 400000; ++i) {
    const double magnitude = unit(random) * std::pow(10.0, magnitudeDigits(random) - 2);
    const double value = random() & 1 ? -magnitude : magnitude;
    char token[96];
    switch (form(random)) {
      case 0:
      case 1:
        std::snprintf(token, sizeof token, "%.2f", value);
        break;
      case 2:
        std::snprintf(token, sizeof token, "%.*f", decimals(random), value);
        break;
      case 3:
        std::snprintf(token, sizeof token, "%.*E", decimals(random), value);
        break;
      case 4:
        std::snprintf(token, sizeof token, "%+0*.*f", 12, decimals(random), value);
        break;
      default: {
        // A whole number of thousandths: the third decimal a 5 half the time.
        const long thousandths = std::lround(value * 1000);
        std::snprintf(token, sizeof token, "%s%ld.%03ld", thousandths < 0 ? "-" : "", std::labs(thousandths) / 1000,
                      std::labs(thousandths) % 1000 / 10 * 10 + (random() & 1 ? 5 : 0));
        break;
      }
    }
    ExpectGainAsBefore(token);
    ExpectAngleAsBefore(token);
  }
}

// A table whose gains are no shown values, and some beyond the columns,
// written as "%9d%12.2f%12.2f%12.2f" wrote every row.
TEST(WriteTableTest, RowsAreWrittenAsPrintfWritesThem) {
  Table table;
  table.Step = 3;
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> gain(-1000.0, 100.0);
  const double special[] = {-0.0, 0.0, -0.001, 0.125, 0.375, 2.675, -999.99, 99999999.99, -9999999.99, 1e15, -1e20,
                            1e300};
  for (int k = 0; k < table.Slices() * table.Azimuths(); ++k) {
    const size_t at = static_cast<size_t>(k);
    table.Gains.push_back({gain(random), at < std::size(special) ? special[at] : gain(random),
                           ReferenceAsShown(gain(random))});
  }
  std::string text;
  ASSERT_TRUE(WriteTable(table, "in.out", [&text](std::string_view piece) {
    text.append(piece);
    return true;
  }));
  std::string rows;
  size_t at = 0;
  for (int s = 0; s < table.Slices(); ++s) {
    for (int a = 0; a < table.Azimuths(); ++a) {
      const std::array<double, 3>& g = table.At(s, a);
      char row[1024];
      std::snprintf(row, sizeof row, "%9d%12.2f%12.2f%12.2f\r\n", a * table.Step, g[0], g[1], g[2]);
      at = text.find(row, at);
      ASSERT_NE(at, std::string::npos) << row;
      at += std::strlen(row);
    }
  }
}

// The average gain as a plain sum of pow over every sample, with more
// distinct gains than the memo keeps so that both of its ways are met.
TEST(AverageGainTest, TheSameBitsAsAPowerOfEveryGain) {
  for (const int distinct : {3, 2000, 40000}) {
    Table table;
    table.Step = 1;
    std::mt19937_64 random(static_cast<uint64_t>(distinct));
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    for (int k = 0; k < table.Slices() * table.Azimuths(); ++k) {
      const double g = ReferenceAsShown(-900.0 + pick(random) * (990.0 / distinct));
      table.Gains.push_back({g, g, g});
    }
    constexpr long double kPi = 3.141592653589793238462643383279502884L;
    const long double step = table.Step * (kPi / 180.0L);
    long double sum = 0.0L;
    for (int s = 0; s < table.Slices(); ++s) {
      const long double weight = std::cos(table.ElevationOf(s) * (kPi / 180.0L));
      for (int a = 0; a < table.Azimuths(); ++a) {
        sum = weight * std::pow(10.0L, static_cast<long double>(table.At(s, a)[2]) / 10.0L) + sum;
      }
    }
    const long double expected = step * step * sum / (4.0L * kPi);
    const long double average = AverageGain(table);
    EXPECT_EQ(std::memcmp(&average, &expected, 10), 0) << distinct;
  }
}

}  // namespace
}  // namespace velk::nec2table
