// The integer and fixed-point fields: rounding, signs, widths, the
// exponent form and the special values.
#include "numbers/number_format.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace velk {
namespace {

TEST(FormatInteger, FieldsAndLimits) {
  struct Case {
    int32_t Value;
    int Width;
    const char* Field;
  } cases[] = {
      {-5, 3, " -5"},
      {1234, 3, "1234"},
      {1234, 0, "1234"},
      {0, 0, "0"},
      {0, 4, "   0"},
      {7, -3, "7"},
      {-90, 0, "-90"},
      {INT32_MAX, 0, "2147483647"},
      {INT32_MIN, 0, "-2147483648"},
      {INT32_MIN, 12, " -2147483648"},
      {100000, 6, "100000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatInteger(c.Value, c.Width), c.Field) << c.Value << " width " << c.Width;
  }
}

struct RealCase {
  long double Value;
  int Width;
  int Decimals;
  const char* Field;
};

void ExpectFields(const RealCase* begin, const RealCase* end) {
  for (const RealCase* c = begin; c != end; ++c) {
    EXPECT_EQ(FormatReal(c->Value, c->Width, c->Decimals), c->Field)
        << static_cast<double>(c->Value) << " width " << c->Width << " decimals " << c->Decimals;
  }
}

TEST(FormatReal, FieldsOfEveryKind) {
  const RealCase cases[] = {
      {200.0L, 7, 2, " 200.00"},
      {0.125L, 6, 2, "  0.13"},
      {-0.125L, 6, 2, " -0.13"},
      {2.5L, 1, 0, "3"},
      {9.995L, 5, 2, "10.00"},
      {0.004L, 7, 2, "   0.00"},
      {-0.001L, 5, 2, "-0.00"},
      {0.0001234L, 9, 6, " 0.000123"},
      {1234.5678L, 6, 3, "1234.568"},
  };
  ExpectFields(std::begin(cases), std::end(cases));
}

// Half up on the 18-digit string: the binary value's own side of the half
// does not count, only the digits it rounds to.
TEST(FormatReal, HalfUpEitherSideOfTheBoundary) {
  const RealCase cases[] = {
      {1.0005L, 0, 3, "1.001"},
      {1.00049999999999999L, 0, 3, "1.000"},
      {1.00050000000000001L, 0, 3, "1.001"},
      // 2.675 in binary is below the half, but its 18 digits end in 5000...
      {2.675L, 0, 2, "2.68"},
      {2.67499999999999999L, 0, 2, "2.67"},
      {-2.5L, 0, 0, "-3"},
      {3.5L, 0, 0, "4"},
      {0.5L, 0, 0, "1"},
      {0.49999999999999999L, 0, 0, "0"},
      {1.5L, 0, 0, "2"},
      {0.0005L, 0, 3, "0.001"},
      {0.00049L, 0, 3, "0.000"},
      {123.456L, 0, 1, "123.5"},
      {123.449L, 0, 1, "123.4"},
  };
  ExpectFields(std::begin(cases), std::end(cases));
}

// k = E + 1 + d digits are kept: none at all when k < 0, and with k = 0
// only a round-up of D1 leaves a digit.
TEST(FormatReal, FewOrNoKeptDigits) {
  const RealCase cases[] = {
      {0.4L, 0, 0, "0"},
      {0.6L, 0, 0, "1"},
      {0.0004L, 0, 2, "0.00"},
      {0.0009L, 0, 2, "0.00"},
      {-0.0004L, 0, 2, "-0.00"},
      {0.004L, 0, 2, "0.00"},
      {0.005L, 0, 2, "0.01"},
      {0.0095L, 0, 2, "0.01"},
      {-0.006L, 0, 2, "-0.01"},
      {0.05L, 0, 1, "0.1"},
      {1e-30L, 0, 18, "0.000000000000000000"},
      {-1e-30L, 0, 18, "-0.000000000000000000"},
      {1e-4000L, 0, 2, "0.00"},
  };
  ExpectFields(std::begin(cases), std::end(cases));
}

TEST(FormatReal, CarryOutOfTheFirstDigit) {
  const RealCase cases[] = {
      {9.995L, 0, 2, "10.00"},
      {99.95L, 0, 1, "100.0"},
      {999.5L, 0, 0, "1000"},
      {-999.5L, 6, 0, " -1000"},
      {9.9999L, 0, 3, "10.000"},
      {0.96L, 0, 0, "1"},
      {0.0996L, 0, 2, "0.10"},
      {99999.99999L, 0, 4, "100000.0000"},
  };
  ExpectFields(std::begin(cases), std::end(cases));
}

// 18 significant digits, rounded to nearest with ties to even, then the
// places beyond them show 0.
TEST(FormatReal, EighteenDigitsTiesToEven) {
  const RealCase cases[] = {
      // Both integers are exact in 64 bits; the 19th digit is an exact tie.
      {1000000000000000005.0L, 0, 0, "1000000000000000000"},
      {1000000000000000015.0L, 0, 0, "1000000000000000020"},
      {1000000000000000025.0L, 0, 1, "1000000000000000020.0"},
      {123456789012345678.0L, 0, 0, "123456789012345678"},
      {1.0L / 3.0L, 0, 18, "0.333333333333333333"},
      {2.0L / 3.0L, 0, 18, "0.666666666666666667"},
      {2.0L / 3.0L, 0, 17, "0.66666666666666667"},
      {2.0L / 3.0L, 0, 16, "0.6666666666666667"},
      {1e35L, 0, 0, "100000000000000000000000000000000000"},
      {999999999999999999e18L, 0, 0, "999999999999999999000000000000000000"},
  };
  ExpectFields(std::begin(cases), std::end(cases));
}

TEST(FormatReal, ExponentForm) {
  const RealCase cases[] = {
      {1e40L, 0, 2, " 1.00000000000000000E+0040"},
      {-1e36L, 0, 0, "-1.00000000000000000E+0036"},
      {1e36L, 30, 5, "     1.00000000000000000E+0036"},
      // The largest extended real below 10^36 still rounds to 10^36 at 18 digits.
      {std::nextafter(1e36L, 0.0L), 0, 2, " 1.00000000000000000E+0036"},
      {1.234567890123456789e100L, 0, 2, " 1.23456789012345679E+0100"},
      {LDBL_MAX, 0, 0, " 1.18973149535723177E+4932"},
      {-LDBL_MAX, 0, 0, "-1.18973149535723177E+4932"},
  };
  ExpectFields(std::begin(cases), std::end(cases));
  EXPECT_EQ(FormatReal(1e40L, 0, 2).size(), 26u);
}

TEST(FormatReal, SpecialValues) {
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const RealCase cases[] = {
      {inf, 0, 2, "INF"},
      {-inf, 0, 2, "-INF"},
      {inf, 6, 2, "   INF"},
      {-inf, 6, 2, "  -INF"},
      {nan, 0, 2, "NAN"},
      {nan, 5, 0, "  NAN"},
      {-nan, 0, 2, "NAN"},
  };
  ExpectFields(std::begin(cases), std::end(cases));
}

TEST(FormatReal, ZeroAndSubnormalsHaveNoDigits) {
  const long double tiny = std::numeric_limits<long double>::denorm_min();
  const RealCase cases[] = {
      {0.0L, 0, 0, "0"},
      {0.0L, 6, 2, "  0.00"},
      {-0.0L, 6, 2, " -0.00"},
      {-0.0L, 0, 0, "-0"},
      {tiny, 0, 18, "0.000000000000000000"},
      {-tiny, 0, 3, "-0.000"},
      {LDBL_MIN / 2, 0, 0, "0"},
      {LDBL_MIN, 0, 1, "0.0"},
  };
  ExpectFields(std::begin(cases), std::end(cases));
}

TEST(FormatReal, WidthAndDecimalLimits) {
  const RealCase cases[] = {
      {12.5L, 0, 1, "12.5"},
      {12.5L, 3, 1, "12.5"},
      {12.5L, 5, 1, " 12.5"},
      {12.5L, -4, 1, "12.5"},
      {0.5L, 0, 25, "0.500000000000000000"},
      {1.0L / 3.0L, 0, 20, "0.333333333333333333"},
      {1.25L, 0, -1, "1"},
      {1234567.0L, 3, 0, "1234567"},
  };
  ExpectFields(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace velk
