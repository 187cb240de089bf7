// The uniform integration: which temperature each sample sees from each
// antenna elevation, the gain sums, and the bits of every sum against the
// plain per-sample formulas, for ordinary and extreme gains.
#include "analysis/pattern_sums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "elementary/angles.h"
#include "elementary/decibels.h"
#include "analysis/pattern_geometry.h"
#include "tests/analysis/reference_sums.h"
#include "tests/support/same_bits.h"

namespace velk::testing {
namespace {

struct Sample {
  int16_t E;
  int16_t A;
  long double Gain;
};

class PatternSumsTest : public ::testing::Test {
 protected:
  PatternSumsTest() {
    ResetSums(sums);
    ResetSums(reference);
  }

  // The samples in order, a slice for each run of one elevation, through the
  // integration and through the formulas.
  void Add(const std::vector<Sample>& samples, long double sky = 200.0L, long double earth = 1000.0L) {
    UniformIntegration integration(sky, earth);
    SliceSamples slice;
    for (size_t k = 0; k < samples.size(); ++k) {
      const Sample& s = samples[k];
      if (slice.Count > 0 && s.E != slice.PatternElevation) {
        integration.AddSlice(sums, slice);
        slice.Count = 0;
      }
      slice.PatternElevation = s.E;
      slice.PatternAzimuths[slice.Count] = s.A;
      slice.GainsDecibels[slice.Count] = s.Gain;
      ++slice.Count;
      AddSampleByFormula(reference, sky, earth, s.E, s.A, s.Gain);
    }
    if (slice.Count > 0) integration.AddSlice(sums, slice);
  }

  void ExpectTheFormulasBits(const char* what) {
    EXPECT_TRUE(SameBits(sums.GainSum, reference.GainSum)) << what;
    EXPECT_TRUE(SameBits(sums.MaxGain, reference.MaxGain)) << what;
    EXPECT_TRUE(SameBits(sums.BoresightGain, reference.BoresightGain)) << what;
    for (int i = 0; i < kAntennaElevationCount; ++i)
      EXPECT_TRUE(SameBits(sums.TemperatureSums[i], reference.TemperatureSums[i])) << what << ", entry " << i;
  }

  // What one sample of 0 dBi adds to an entry when it sees temperature t.
  static long double Added(long double t, int16_t elevation) { return t * Cosine(ToRadians(elevation)); }

  PatternSums sums;
  PatternSums reference;
};

TEST_F(PatternSumsTest, ResetStartsFromZero) {
  EXPECT_EQ(sums.StepSize, 0);
  EXPECT_EQ(sums.GainSum, 0.0L);
  EXPECT_EQ(sums.MaxGain, 0.0L);
  EXPECT_TRUE(std::isnan(sums.BoresightGain));
  for (long double sum : sums.TemperatureSums) EXPECT_EQ(sum, 0.0L);
}

// Every weight and horizon is the formula's to the bit, sign of a zero
// included, and the side of every whole elevation is the exact comparison's.
TEST_F(PatternSumsTest, TheGeometryIsTheFormulas) {
  const PatternGeometry& geometry = PatternGeometry::Get();
  for (int16_t e = -90; e <= 90; ++e) ASSERT_TRUE(SameBits(geometry.Weight(e), Cosine(ToRadians(e)))) << e;
  int disagreements = 0;
  for (int16_t a = 0; a < 360; ++a) {
    for (int i = 0; i < kAntennaElevationCount; ++i) {
      const long double h = HorizonElevation(a, 5 * i);
      ASSERT_TRUE(SameBits(geometry.Horizon(a, i), h)) << a << " " << i;
      for (int16_t e = -90; e <= 90; ++e) {
        const long double x = e;
        const Side expected = h == x ? kOnHorizon : (h < x ? kSky : kEarth);
        if (geometry.SideOf(a, i, e) != expected) ++disagreements;
      }
    }
  }
  EXPECT_EQ(disagreements, 0);
  EXPECT_EQ(geometry.SideOf(90, 7, 0), kOnHorizon);   // h = 0 exactly
  EXPECT_EQ(geometry.SideOf(0, 18, -90), kOnHorizon);  // h = -90 exactly
  EXPECT_EQ(geometry.SideOf(180, 18, 89), kEarth);
}

TEST_F(PatternSumsTest, SampleBelowTheHorizonOfTheLowAntennaOnly) {
  // Elevation -10, azimuth 30: h = 0, -4.333, -8.682 for 0, 5, 10 degrees
  // (earth), -13.064 at 15 and lower from there on (sky).
  Add({{-10, 30, 0.0L}});
  for (int i = 0; i < kAntennaElevationCount; ++i) {
    EXPECT_EQ(sums.TemperatureSums[i], Added(i <= 2 ? 1000.0L : 200.0L, -10)) << 5 * i;
  }
  EXPECT_EQ(sums.GainSum, Cosine(ToRadians(-10)));
  EXPECT_EQ(sums.MaxGain, 1.0L);
  EXPECT_TRUE(std::isnan(sums.BoresightGain));
}

TEST_F(PatternSumsTest, OnTheHorizonTheMeanTemperature) {
  struct Case {
    int16_t Elevation;
    int16_t Azimuth;
    int AntennaIndex;
    long double Temperature;
  };
  const Case cases[] = {
      {0, 0, 0, 600.0L},    {0, 137, 0, 600.0L},   {0, 90, 18, 600.0L},  {1, 90, 18, 200.0L},
      {-1, 90, 18, 1000.0L}, {45, 0, 18, 200.0L},  {45, 180, 18, 1000.0L}, {-89, 0, 18, 200.0L},
      {89, 180, 18, 1000.0L}, {-89, 270, 18, 200.0L}, {1, 0, 0, 200.0L},  {-1, 0, 0, 1000.0L},
  };
  for (const Case& c : cases) {
    ResetSums(sums);
    Add({{c.Elevation, c.Azimuth, 0.0L}});
    EXPECT_EQ(sums.TemperatureSums[c.AntennaIndex], Added(c.Temperature, c.Elevation))
        << c.Elevation << " " << c.Azimuth << " " << 5 * c.AntennaIndex;
  }
}

TEST_F(PatternSumsTest, LevelSampleAtTheSidesOfTheRaisedAntenna) {
  Add({{0, 270, 0.0L}, {0, 90, 0.0L}});
  for (int i = 1; i <= 17; ++i) EXPECT_EQ(sums.TemperatureSums[i], 200.0L + 600.0L) << 5 * i;  // 270: sky, 90: mean
}

TEST_F(PatternSumsTest, ThePolesWeighNothingButCountForTheMaximum) {
  for (int16_t e : {int16_t{-90}, int16_t{90}}) {
    ResetSums(sums);
    std::vector<Sample> slice;
    for (int16_t a = 0; a < 360; a += 3) slice.push_back({e, a, 12.0L});
    Add(slice);
    EXPECT_EQ(sums.GainSum, 0.0L) << e;
    for (long double sum : sums.TemperatureSums) EXPECT_EQ(sum, 0.0L) << e;
    EXPECT_EQ(sums.MaxGain, FromDecibels(12.0L)) << e;
  }
}

TEST_F(PatternSumsTest, SkyEqualToEarthFillsEveryEntryAlike) {
  std::vector<Sample> samples;
  for (int16_t e = -90; e <= 90; e += 3)
    for (int16_t a = 0; a < 360; a += 3) samples.push_back({e, a, -0.01L * e + 0.002L * a});
  Add(samples, 290.0L, 290.0L);
  for (long double sum : sums.TemperatureSums) EXPECT_EQ(sum, sums.TemperatureSums[0]);
  EXPECT_NEAR(static_cast<double>(sums.TemperatureSums[0] / sums.GainSum), 290.0, 1e-9);
}

TEST_F(PatternSumsTest, BoresightAndMaximum) {
  // A tie leaves the maximum alone; of two boresight samples the later counts.
  Add({{-3, 0, -2.0L}, {0, 0, 7.5L}, {0, 3, 7.5L}, {3, 0, 1.0L}});
  EXPECT_EQ(sums.BoresightGain, FromDecibels(7.5L));
  EXPECT_EQ(sums.MaxGain, sums.BoresightGain);
  Add({{6, 0, 7.6L}});
  EXPECT_EQ(sums.MaxGain, FromDecibels(7.6L));
  EXPECT_EQ(sums.BoresightGain, FromDecibels(7.5L));

  ResetSums(sums);
  ResetSums(reference);
  Add({{0, 0, 3.0L}, {0, 5, -1.0L}, {0, 0, 2.0L}});
  EXPECT_TRUE(SameBits(sums.BoresightGain, FromDecibels(2.0L)));
  EXPECT_TRUE(SameBits(sums.MaxGain, FromDecibels(3.0L)));
  ExpectTheFormulasBits("two boresight samples");
}

// Whole tables of pseudo-random gains, with other temperatures: every sum
// the formulas' bits.
TEST_F(PatternSumsTest, WholeTablesGiveTheFormulasBits) {
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % 6000) - 4000;
  };
  for (int step : {1, 3}) {
    ResetSums(sums);
    ResetSums(reference);
    std::vector<Sample> samples;
    for (int e = -90; e <= 90; e += step)
      for (int a = 0; a < 360; a += step)
        samples.push_back({static_cast<int16_t>(e), static_cast<int16_t>(a), next() / 100.0L});
    Add(samples, 37.5L, 4321.0L);
    ExpectTheFormulasBits(step == 1 ? "step 1" : "step 3");
  }
}

// Temperatures that give terms of zero, or terms on both sides of the
// range that two doubles carry within one slice: every sum the formulas'
// bits, whichever way each slice's terms are kept.
TEST_F(PatternSumsTest, TemperaturesAtTheEdgesGiveTheFormulasBits) {
  const struct {
    long double Sky, Earth;
  } cases[] = {{0.0L, 1000.0L}, {200.0L, 0.0L}, {0.0L, 0.0L}, {1e-300L, 1e306L}, {3e-301L, 2.5L}, {2.5L, 1e306L}};
  for (const auto& c : cases) {
    ResetSums(sums);
    ResetSums(reference);
    std::vector<Sample> samples;
    for (int16_t e = -90; e <= 90; e += 3)
      for (int16_t a = 0; a < 360; a += 3)
        samples.push_back({e, a, -0.01L * ((a * 37 + (e + 90) * 11) % 9000) + 30.0L});
    Add(samples, c.Sky, c.Earth);
    ExpectTheFormulasBits("edges");
    if (HasFailure()) return;
  }
  // One slice whose first terms, far below that range, meet sums still
  // as small, and whose last lie within it.
  ResetSums(sums);
  ResetSums(reference);
  std::vector<Sample> rising;
  for (int16_t a = 0; a < 360; ++a) rising.push_back({0, a, -60.0L + 0.25L * a});
  Add(rising, 3e-301L, 3e-301L);
  ExpectTheFormulasBits("rising");
}

// Gains whose terms lie beyond what two doubles can carry (thousands of dB
// either way, zeros of both signs, an infinity), each among ordinary ones in
// its slice so that the sums stay finite until the infinite gain comes, and
// slices made only of gains near the edges of that range, on fresh sums so
// that the tiny or huge terms are not lost against larger ones.
TEST_F(PatternSumsTest, ExtremeGainsGiveTheFormulasBits) {
  const long double extremes[] = {-3000.0L, -2990.0L, -9000.0L, -40000.0L, -1e6L, 2950.0L, 3050.0L, 0.0L, -0.0L,
                                  std::numeric_limits<long double>::infinity()};
  for (const long double extreme : extremes) {
    for (int16_t e : {-90, -45, 0, 60, 90}) {
      std::vector<Sample> slice;
      for (int16_t a = 0; a < 360; a += 3)
        slice.push_back({e, a, a == 93 ? extreme : -0.01L * ((a * 37 + e * 11) % 3000)});
      Add(slice);
      ExpectTheFormulasBits("among ordinary gains");
      if (HasFailure()) return;
    }
  }
  EXPECT_TRUE(std::isinf(sums.MaxGain));

  for (const long double centre : {-2985.0L, -3010.0L, -3040.0L, -3100.0L, -3240.0L, 3000.0L, 3060.0L, 3075.0L}) {
    ResetSums(sums);
    ResetSums(reference);
    std::vector<Sample> samples;
    for (int16_t e : {-89, -30, 0, 45})
      for (int16_t a = 0; a < 360; a += 2) samples.push_back({e, a, centre + 0.37L * ((a * 7 + e) % 50)});
    Add(samples);
    ExpectTheFormulasBits("alone in their slices");
  }
}

// More distinct gains than the memo keeps: those past its limit are
// converted each time, with the same result; those met before come back.
TEST_F(PatternSumsTest, TheGainMemoGivesTheExponentialsBits) {
  LinearGains memo;
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = 0; n < 20000; n += 250) {
      long double decibels[250];
      long double linear[250];
      for (int k = 0; k < 250; ++k) decibels[k] = -0.01L * (n + k);
      memo.Convert(decibels, 250, linear);
      for (int k = 0; k < 250; ++k) ASSERT_TRUE(SameBits(linear[k], FromDecibels(decibels[k]))) << n + k;
    }
  }
  const long double decibels[] = {0.0L, -0.0L, 3.25L, -12.34L, 3.25L, 1e-30L, -49.99L, 12.0L};
  long double linear[std::size(decibels)];
  memo.Convert(decibels, static_cast<int>(std::size(decibels)), linear);
  for (size_t k = 0; k < std::size(decibels); ++k) EXPECT_TRUE(SameBits(linear[k], FromDecibels(decibels[k]))) << k;
}

// Gains given as hundredths of a dB: every one of the looked-up range and
// beyond it, met twice, against the exponential of the value their token of
// two decimals reads as; gains given as values go through the memo of bits
// beside them.
TEST_F(PatternSumsTest, GainsByTheirHundredthsGiveTheExponentialsBits) {
  LinearGains memo;
  std::vector<int32_t> keys;
  for (int32_t k = -32768; k <= 32767; ++k) keys.push_back(k);
  for (int32_t k : {-32769, 32768, -99999, 99999, -1000000000, 1000000000}) keys.push_back(k);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t first = 0; first < keys.size(); first += 300) {
      const int count = static_cast<int>(std::min<size_t>(300, keys.size() - first));
      int32_t hundredths[300];
      long double decibels[300];
      long double linear[300];
      for (int k = 0; k < count; ++k) {
        // Every third gain as a value, the rest by their number.
        const bool asValue = (first + k) % 3 == 0;
        hundredths[k] = asValue ? LinearGains::kNoHundredths : keys[first + k];
        decibels[k] = asValue ? keys[first + k] / 100.0L : -1.0L;
      }
      memo.Convert(hundredths, decibels, count, linear);
      for (int k = 0; k < count; ++k) {
        char token[32];
        const int32_t key = keys[first + k];
        std::snprintf(token, sizeof token, "%s%d.%02d", key < 0 ? "-" : "", std::abs(key) / 100, std::abs(key) % 100);
        const long double value = std::strtold(token, nullptr);
        ASSERT_TRUE(SameBits(DecibelsOfHundredths(key), value)) << token;
        ASSERT_TRUE(SameBits(linear[k], FromDecibels(value))) << token;
      }
    }
  }
}

// With the x87 unit set to round to 53 bits, a number of hundredths still
// reads as its token of two decimals does.
TEST_F(PatternSumsTest, HundredthsReadAsTheirTokenWithLoweredX87Precision) {
  const int32_t keys[] = {1, -1, 10, 99, -802, 1208, -32768, 32767, 123456789, -1000000000};
  long double lowered[std::size(keys)];
  {
    const LoweredX87Precision precision;
    for (size_t k = 0; k < std::size(keys); ++k) lowered[k] = DecibelsOfHundredths(keys[k]);
  }
  for (size_t k = 0; k < std::size(keys); ++k) {
    char token[32];
    std::snprintf(token, sizeof token, "%s%d.%02d", keys[k] < 0 ? "-" : "", std::abs(keys[k]) / 100,
                  std::abs(keys[k]) % 100);
    EXPECT_TRUE(SameBits(lowered[k], std::strtold(token, nullptr))) << token;
    EXPECT_TRUE(SameBits(DecibelsOfHundredths(keys[k]), std::strtold(token, nullptr))) << token;
  }
}

}  // namespace
}  // namespace velk::testing
