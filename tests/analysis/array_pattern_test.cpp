// The array of copies of one pattern against closed forms: the directivity
// of isotropic copies on a grid, (HV)^2 / sum_mn sinc(k |r_m - r_n|), at
// steps 1, 2 and 3; the factor's row against its sine form and at its
// grating lobes; the side lobe of two copies; the gains on the grid.
#include "analysis/array_pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elementary/decibels.h"
#include "sky/elevation_brightness.h"

namespace velk::testing {
namespace {

constexpr long double kPiL = 3.141592653589793238462643383279502884L;

GainGrid Isotropic(int step) {
  GainGrid grid(step);
  for (int r = 0; r < grid.Rows(); ++r)
    for (int c = 0; c < grid.Columns(); ++c) grid.At(r, c) = 1.0L;
  return grid;
}

// sin x / x, 1 at 0.
long double Sinc(long double x) { return x == 0.0L ? 1.0L : std::sin(x) / x; }

// The directivity of H x V isotropic radiators d_h, d_v wavelengths apart,
// from the sum over every pair of the average of exp(j k (r_m - r_n) . u).
long double Directivity(const ArrayLayout& layout, const ArraySpacing& spacing) {
  long double sum = 0.0L;
  for (int m1 = 0; m1 < layout.Across; ++m1)
    for (int n1 = 0; n1 < layout.Up; ++n1)
      for (int m2 = 0; m2 < layout.Across; ++m2)
        for (int n2 = 0; n2 < layout.Up; ++n2) {
          const long double dy = (m1 - m2) * static_cast<long double>(spacing.Across);
          const long double dz = (n1 - n2) * static_cast<long double>(spacing.Up);
          sum += Sinc(2.0L * kPiL * std::sqrt(dy * dy + dz * dz));
        }
  const long double copies = layout.Across * layout.Up;
  return copies * copies / sum;
}

// The array's maximum C max(G AF) with C making its average gain the
// copy's, 1: max(AF) / average(AF).
TEST(ArrayPattern, IsotropicCopiesHaveTheClosedFormsDirectivity) {
  struct Case {
    ArrayLayout Layout;
    ArraySpacing Spacing;
  };
  const Case cases[] = {
      {{2, 1}, {0.5, 0.0}}, {{2, 1}, {0.7, 0.0}}, {{2, 1}, {1.3, 0.0}}, {{2, 1}, {4.0, 0.0}},
      {{1, 2}, {0.0, 2.2}}, {{4, 1}, {0.9, 0.0}}, {{2, 2}, {1.5, 2.5}}, {{3, 2}, {3.0, 1.0}},
      {{4, 4}, {0.6, 0.6}}, {{4, 4}, {2.0, 3.0}}, {{4, 4}, {4.0, 4.0}},
  };
  const UniformBrightness brightness(10.0L, 290.0L);
  const std::vector<double> elevations = {0.0, 30.0};
  for (const int step : {1, 2, 3}) {
    const GainGrid grid = Isotropic(step);
    for (const Case& c : cases) {
      const std::vector<ArraySpacing> spacings = {c.Spacing};
      const std::vector<ArrayIntegral> integrals =
          IntegrateArray(grid, elevations, brightness, c.Layout, spacings, 2).Spacings;
      ASSERT_EQ(integrals.size(), 1u);
      const long double gain = integrals[0].FactoredMaximum / integrals[0].Integral.AverageGain;
      const long double expected = Directivity(c.Layout, c.Spacing);
      EXPECT_NEAR(static_cast<double>(ToDecibels(gain)), static_cast<double>(ToDecibels(expected)), 0.02)
          << c.Layout.Across << "x" << c.Layout.Up << " at " << c.Spacing.Across << "," << c.Spacing.Up << " wl, step "
          << step;
    }
  }
}

// R_N(x) = sin^2(N x / 2) / sin^2(x / 2) away from its zeros, N^2 at the
// grating lobes and never below 0.
TEST(ArrayPattern, RowFactorIsTheSineFormWithoutItsZeros) {
  for (const int copies : {1, 2, 3, 4, 8}) {
    for (const double s : {0.0, 0.013, 0.1, 0.37, 0.5, 0.77, 1.0, -0.6}) {
      const double spacing = 1.7;
      const long double x = 2.0L * kPiL * spacing * s;
      const long double half = std::sin(x / 2.0L);
      const long double expected =
          std::fabs(half) < 1e-9L ? copies * copies : std::pow(std::sin(copies * x / 2.0L) / half, 2.0L);
      EXPECT_NEAR(ArrayFactor::Row(copies, spacing, s), static_cast<double>(expected), 1e-12 * copies * copies)
          << copies << " copies at " << s;
    }
    // Grating lobes: d s a whole number.
    EXPECT_EQ(ArrayFactor::Row(copies, 2.0, 0.5), copies * copies);
    EXPECT_EQ(ArrayFactor::Row(copies, 2.0, -1.0), copies * copies);
  }
  for (double s = -1.0; s <= 1.0; s += 1.0 / 1024.0) EXPECT_GE(ArrayFactor::Row(8, 3.3, s), 0.0);
}

// Two isotropic copies one wavelength apart: the factor 4 cos^2(pi y) has
// its grating lobes at y = +-1, along the copies' line (elevation 0,
// azimuth +-90), as strong as the main lobe.
TEST(ArrayPattern, SideLobeOfTwoCopies) {
  const GainGrid grid = Isotropic(2);
  const UniformBrightness brightness(10.0L, 290.0L);
  const std::vector<ArraySpacing> spacings = {{1.0, 0.0}, {0.5, 0.0}};
  const std::vector<ArrayIntegral> integrals = IntegrateArray(grid, {}, brightness, {2, 1}, spacings, 1).Spacings;
  ASSERT_TRUE(integrals[0].Lobe.Found);
  EXPECT_NEAR(static_cast<double>(integrals[0].Lobe.Decibels), 0.0, 1e-9);
  EXPECT_EQ(integrals[0].Lobe.Elevation, 0.0);
  EXPECT_EQ(std::fabs(integrals[0].Lobe.Azimuth), 90.0);
  // Half a wavelength: a single lobe, a ring about the copies' line.
  EXPECT_FALSE(integrals[1].Lobe.Found);
}

// A cell's parts follow the array's extent in wavelengths, half a period
// of its fastest term a part, up to the most that memory allows.
TEST(ArrayPattern, PartsFollowTheExtent) {
  struct Case {
    ArrayLayout Layout;
    ArraySpacing Largest;
    int Step;
    int Parts;
  };
  const Case cases[] = {
      {{1, 1}, {0.0, 0.0}, 3, 1},   {{2, 1}, {1.0, 0.0}, 2, 1},  {{2, 2}, {3.0, 3.0}, 2, 1},
      {{4, 4}, {4.0, 4.0}, 3, 3},   {{4, 4}, {4.0, 4.0}, 1, 1},  {{8, 1}, {4.0, 0.0}, 3, 3},
      {{8, 8}, {10.0, 10.0}, 3, 6}, {{16, 16}, {20.0, 20.0}, 1, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ArrayParts(c.Layout, c.Largest, c.Step), c.Parts)
        << c.Layout.Across << "x" << c.Layout.Up << " step " << c.Step;
}

// The spacings spread over the workers give the same bits for any count;
// the copy's own average gain is the plain integral's.
TEST(ArrayPattern, SweepIsTheSameForAnyWorkers) {
  const GainGrid grid = Isotropic(3);
  const UniformBrightness brightness(10.0L, 290.0L);
  const std::vector<double> elevations = {0.0, 45.0};
  std::vector<ArraySpacing> spacings;
  for (int i = 1; i <= 5; ++i) spacings.push_back({0.5 * i, 0.7 * i});
  const ArraySweep sweep = IntegrateArray(grid, elevations, brightness, {2, 2}, spacings, 1);
  const std::vector<ArrayIntegral>& one = sweep.Spacings;
  const std::vector<ArrayIntegral> three = IntegrateArray(grid, elevations, brightness, {2, 2}, spacings, 3).Spacings;
  const RefinedIntegral element = IntegrateUniform(grid, {}, 10.0L, 290.0L);
  EXPECT_EQ(sweep.Element.AverageGain, element.AverageGain);
  EXPECT_EQ(sweep.Element.AverageGainError, element.AverageGainError);
  for (size_t i = 0; i < spacings.size(); ++i) {
    EXPECT_EQ(one[i].Integral.AverageGain, three[i].Integral.AverageGain);
    for (size_t r = 0; r < elevations.size(); ++r)
      EXPECT_EQ(one[i].Integral.Rows[r].PatternTemperature, three[i].Integral.Rows[r].PatternTemperature);
  }
}

// C G AF on the grid: at the boresight C (HV)^2 G, along the copies' line
// at a grating lobe the same.
TEST(ArrayPattern, GainsOnTheGrid) {
  const GainGrid grid = Isotropic(2);
  const GainGrid gains = ArrayGains(grid, {2, 1}, {1.0, 0.0}, 0.5L);
  EXPECT_EQ(gains.At(45, 0), 2.0L);
  EXPECT_EQ(gains.At(45, 45), 2.0L);  // azimuth 90
  EXPECT_NEAR(static_cast<double>(gains.At(45, 30)), 4.0 * 0.5 * std::pow(std::cos(kPiL * std::sin(60 * kPiL / 180)), 2.0),
              1e-15);
}

}  // namespace
}  // namespace velk::testing
