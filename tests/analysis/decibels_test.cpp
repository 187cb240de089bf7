/*
 * Checks the conversions between decibels and power ratios, bit for bit against the written
 * formula and within tolerances against known values, then at zero, negative, infinite and
 * overflowing input.
 */
#include "analysis/decibels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/elementary.h"

namespace velk {
namespace {

TEST(DecibelsTest, ZeroDecibelsIsExactlyOne) {
  EXPECT_EQ(FromDecibels(0.0L), 1.0L);
  EXPECT_EQ(FromDecibels(-0.0L), 1.0L);
  EXPECT_EQ(ToDecibels(1.0L), 0.0L);
}

TEST(DecibelsTest, FollowsTheWrittenOrderOfOperations) {
  const long double ln10 = NaturalLogarithm(10.0L);
  for (long double x : {10.0L, -3.0L, 0.5L, 21.37L, -150.0L}) {
    // Equality is exact, so multiplying by ln10 before dividing by 10 could round differently and
    // fail.
    EXPECT_EQ(FromDecibels(x), Exponential((x / 10.0L) * ln10)) << static_cast<double>(x);
  }
  for (long double ratio : {10.0L, 0.969627L, 100.0L, 0.0333671L}) {
    EXPECT_EQ(ToDecibels(ratio), (NaturalLogarithm(ratio) * 10.0L) / ln10) << static_cast<double>(ratio);
  }
}

TEST(DecibelsTest, KnownValues) {
  struct Case {
    long double decibels;
    double ratio;
  };
  const Case cases[] = {{10.0L, 10.0}, {20.0L, 100.0}, {-10.0L, 0.1}, {3.0L, 1.9952623149688795}};
  for (const Case& c : cases) {
    // The tolerance is relative, 1e-13 for a ratio of 100, because expected ratios such as 0.1 are
    // already rounded to double.
    EXPECT_NEAR(static_cast<double>(FromDecibels(c.decibels)), c.ratio, c.ratio * 1e-15);
    EXPECT_NEAR(static_cast<double>(ToDecibels(c.ratio)), static_cast<double>(c.decibels), 1e-14);
  }
}

TEST(DecibelsTest, NoLogarithmBelowZero) {
  EXPECT_EQ(ToDecibels(0.0L), -INFINITY);
  EXPECT_EQ(ToDecibels(INFINITY), INFINITY);
  // NaN compares unequal even to itself, so EXPECT_EQ could not check this.
  EXPECT_TRUE(std::isnan(ToDecibels(-1.0L)));
  // 60000 dB is 10^6000, while the x87 extended maximum is about 1.19e4932.
  EXPECT_EQ(FromDecibels(60000.0L), INFINITY);  // beyond the extended range
}

}  // namespace
}  // namespace velk
