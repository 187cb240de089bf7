#include "analysis/pattern_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/angles.h"
#include "analysis/decibels.h"
#include "tests/support/same_bits.h"

namespace velk {
namespace {

using testing::SameBits;

class PatternSumsTest : public ::testing::Test {
 protected:
  PatternSumsTest() { ResetSums(sums); }

  // What one sample of 0 dBi adds to an entry when it sees temperature t.
  static long double Added(long double t, int16_t elevation) { return (t * 1.0L) * Cosine(ToRadians(elevation)); }

  IntegrationTable table{200.0L, 1000.0L};
  PatternSums sums;
};

TEST_F(PatternSumsTest, ResetStartsFromZero) {
  EXPECT_EQ(sums.StepSize, 0);
  EXPECT_EQ(sums.GainSum, 0.0L);
  EXPECT_EQ(sums.MaxGain, 0.0L);
  EXPECT_TRUE(std::isnan(sums.BoresightGain));
  for (long double sum : sums.TemperatureSums) EXPECT_EQ(sum, 0.0L);
}

TEST_F(PatternSumsTest, TheTableHoldsTheFormulasValues) {
  EXPECT_EQ(table.Mean(), 600.0L);
  for (int16_t e = -90; e <= 90; ++e) EXPECT_EQ(table.Weight(e), Cosine(ToRadians(e))) << e;
  for (int16_t a = 0; a < 360; a += 7) {
    for (int i = 0; i < kAntennaElevationCount; ++i) {
      EXPECT_EQ(table.Horizon(a, i), HorizonElevation(a, 5 * i)) << a << " " << i;
    }
  }
  EXPECT_EQ(table.Weight(120), Cosine(ToRadians(120)));  // outside the table
  EXPECT_EQ(table.Horizon(400, 3), HorizonElevation(400, 15));
  EXPECT_EQ(table.Horizon(-1, 18), HorizonElevation(-1, 90));
}

TEST_F(PatternSumsTest, SampleBelowTheHorizonOfTheLowAntennaOnly) {
  // Elevation -10, azimuth 30: h = 0, -4.333, -8.682 for 0, 5, 10 degrees
  // (earth), -13.064 at 15 and lower from there on (sky).
  AddSample(sums, table, -10, 30, 0.0L);
  const long double w = Cosine(ToRadians(-10));
  for (int i = 0; i < kAntennaElevationCount; ++i) {
    EXPECT_EQ(sums.TemperatureSums[i], Added(i <= 2 ? 1000.0L : 200.0L, -10)) << 5 * i;
  }
  EXPECT_EQ(sums.GainSum, w);
  EXPECT_EQ(sums.MaxGain, 1.0L);
  EXPECT_TRUE(std::isnan(sums.BoresightGain));
}

TEST_F(PatternSumsTest, OnTheHorizonTheMeanTemperature) {
  struct Case {
    int16_t elevation;
    int16_t azimuth;
    int antennaIndex;
    long double temperature;
  };
  const Case cases[] = {
      {0, 0, 0, 600.0L},    {0, 137, 0, 600.0L},   {0, 90, 18, 600.0L},  {1, 90, 18, 200.0L},
      {-1, 90, 18, 1000.0L}, {45, 0, 18, 200.0L},  {45, 180, 18, 1000.0L}, {-89, 0, 18, 200.0L},
      {89, 180, 18, 1000.0L}, {-89, 270, 18, 200.0L}, {1, 0, 0, 200.0L},  {-1, 0, 0, 1000.0L},
  };
  for (const Case& c : cases) {
    ResetSums(sums);
    AddSample(sums, table, c.elevation, c.azimuth, 0.0L);
    EXPECT_EQ(sums.TemperatureSums[c.antennaIndex], Added(c.temperature, c.elevation))
        << c.elevation << " " << c.azimuth << " " << 5 * c.antennaIndex;
  }
}

TEST_F(PatternSumsTest, LevelSampleAtTheSidesOfTheRaisedAntenna) {
  for (int i = 1; i <= 17; ++i) {
    ResetSums(sums);
    AddSample(sums, table, 0, 270, 0.0L);
    AddSample(sums, table, 0, 90, 0.0L);
    EXPECT_EQ(sums.TemperatureSums[i], 200.0L + 600.0L) << 5 * i;  // 270: sky, 90: mean
  }
}

TEST_F(PatternSumsTest, ThePolesWeighNothingButCountForTheMaximum) {
  for (int16_t e : {int16_t{-90}, int16_t{90}}) {
    ResetSums(sums);
    for (int16_t a = 0; a < 360; a += 3) AddSample(sums, table, e, a, 12.0L);
    EXPECT_EQ(sums.GainSum, 0.0L) << e;
    for (long double sum : sums.TemperatureSums) EXPECT_EQ(sum, 0.0L) << e;
    EXPECT_EQ(sums.MaxGain, FromDecibels(12.0L)) << e;
  }
}

TEST_F(PatternSumsTest, SkyEqualToEarthFillsEveryEntryAlike) {
  const IntegrationTable even(290.0L, 290.0L);
  for (int16_t e = -90; e <= 90; e += 3) {
    for (int16_t a = 0; a < 360; a += 3) AddSample(sums, even, e, a, -0.01L * e + 0.002L * a);
  }
  for (long double sum : sums.TemperatureSums) EXPECT_EQ(sum, sums.TemperatureSums[0]);
  EXPECT_NEAR(static_cast<double>(sums.TemperatureSums[0] / sums.GainSum), 290.0, 1e-9);
}

TEST_F(PatternSumsTest, BoresightAndMaximum) {
  AddSample(sums, table, -3, 0, -2.0L);
  AddSample(sums, table, 0, 0, 7.5L);
  AddSample(sums, table, 0, 3, 7.5L);  // a tie leaves the maximum alone
  AddSample(sums, table, 3, 0, 1.0L);
  EXPECT_EQ(sums.BoresightGain, FromDecibels(7.5L));
  EXPECT_EQ(sums.MaxGain, sums.BoresightGain);

  AddSample(sums, table, 6, 0, 7.6L);
  EXPECT_EQ(sums.MaxGain, FromDecibels(7.6L));
  EXPECT_EQ(sums.BoresightGain, FromDecibels(7.5L));
}

TEST_F(PatternSumsTest, SumsAddInTheWrittenOrder) {
  const struct {
    int16_t e, a;
    long double gain;
  } samples[] = {{-10, 30, 3.25L}, {20, 150, -7.5L}, {0, 0, 9.0L}, {-45, 300, 0.125L}};
  long double gainSum = 0.0L;
  long double earth5 = 0.0L;
  for (const auto& s : samples) {
    AddSample(sums, table, s.e, s.a, s.gain);
    const long double g = FromDecibels(s.gain);
    const long double w = Cosine(ToRadians(s.e));
    gainSum = (w * g) + gainSum;
    const long double h = HorizonElevation(s.a, 5);
    const long double t = h == s.e ? 600.0L : (h < s.e ? 200.0L : 1000.0L);
    earth5 = ((t * g) * w) + earth5;
  }
  EXPECT_EQ(sums.GainSum, gainSum);
  EXPECT_EQ(sums.TemperatureSums[1], earth5);
}

TEST_F(PatternSumsTest, SeenAgreesWithTheExactComparisonEverywhere) {
  int disagreements = 0;
  for (int16_t a = 0; a < 360; ++a) {
    for (int i = 0; i < kAntennaElevationCount; ++i) {
      const long double h = table.Horizon(a, i);
      for (int16_t e = -90; e <= 90; ++e) {
        const long double x = e;
        const Brightness expected = h == x ? kMean : (h < x ? kSky : kEarth);
        if (table.Seen(a, i, e) != expected) ++disagreements;
      }
    }
  }
  EXPECT_EQ(disagreements, 0);
  EXPECT_EQ(table.Seen(90, 7, 0), kMean);   // h = 0 exactly
  EXPECT_EQ(table.Seen(0, 18, -90), kMean);  // h = -90 exactly
  EXPECT_EQ(table.Seen(180, 18, 89), kEarth);
}

TEST_F(PatternSumsTest, LinearGainIsFromDecibelsRemembered) {
  for (long double x : {0.0L, -0.0L, 3.25L, -12.34L, 3.25L, 1e-30L, -49.99L, 0.0L, 12.0L}) {
    const long double g = table.LinearGain(x);
    EXPECT_EQ(g, FromDecibels(x)) << static_cast<double>(x);
    EXPECT_EQ(table.LinearGain(x), g);
  }
}

// A slice added at once gives the very bits of its samples added one by one.
TEST_F(PatternSumsTest, AddSliceIsAddSampleForEachRowInOrder) {
  const IntegrationTable other(37.5L, 4321.0L);
  PatternSums bySample;
  ResetSums(bySample);
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % 6000) - 4000;
  };
  struct Run {
    int step;
    int azimuthShift;  // an azimuth outside 0..359 takes the formula path
  };
  for (const Run run : {Run{1, 0}, Run{3, 0}, Run{2, 1000}}) {
    for (int e = -90; e <= 90; e += run.step) {
      SliceSamples slice;
      slice.PatternElevation = static_cast<int16_t>(e);
      for (int a = 0; a < 360; a += run.step) {
        const int16_t azimuth = static_cast<int16_t>(a == 180 ? a + run.azimuthShift : a);
        const long double gain = next() / 100.0L;
        slice.PatternAzimuths[slice.Count] = azimuth;
        slice.GainsDecibels[slice.Count] = gain;
        ++slice.Count;
        AddSample(bySample, other, slice.PatternElevation, azimuth, gain);
      }
      AddSlice(sums, other, slice);
    }
    EXPECT_TRUE(SameBits(sums.GainSum, bySample.GainSum)) << run.step;
    EXPECT_TRUE(SameBits(sums.MaxGain, bySample.MaxGain)) << run.step;
    EXPECT_TRUE(SameBits(sums.BoresightGain, bySample.BoresightGain)) << run.step;
    for (int i = 0; i < kAntennaElevationCount; ++i) {
      EXPECT_TRUE(SameBits(sums.TemperatureSums[i], bySample.TemperatureSums[i])) << run.step << " " << i;
    }
  }
}

// Slices whose terms lie beyond what two doubles can carry (gains of
// thousands of dB either way, zero gains, an infinite one) are added from the
// terms as they are; the bits stay those of AddSample in every case. Each
// slice holds one such gain among ordinary ones, so the sums stay finite
// until the infinite gain comes.
TEST_F(PatternSumsTest, AddSliceWithTermsBeyondTheDoubles) {
  const long double extremes[] = {-3000.0L, -2990.0L, -9000.0L, -40000.0L, -1e6L, 2950.0L, 3050.0L, 0.0L, -0.0L,
                                  std::numeric_limits<long double>::infinity()};
  PatternSums bySample;
  ResetSums(bySample);
  for (const long double extreme : extremes) {
    for (int e : {-90, -45, 0, 60, 90}) {
      SliceSamples slice;
      slice.PatternElevation = static_cast<int16_t>(e);
      for (int a = 0; a < 360; a += 3) {
        const long double gain = a == 93 ? extreme : -0.01L * ((a * 37 + e * 11) % 3000);
        slice.PatternAzimuths[slice.Count] = static_cast<int16_t>(a);
        slice.GainsDecibels[slice.Count] = gain;
        ++slice.Count;
        AddSample(bySample, table, slice.PatternElevation, static_cast<int16_t>(a), gain);
      }
      AddSlice(sums, table, slice);
      ASSERT_TRUE(SameBits(sums.GainSum, bySample.GainSum)) << static_cast<double>(extreme) << " " << e;
      ASSERT_TRUE(SameBits(sums.MaxGain, bySample.MaxGain)) << static_cast<double>(extreme) << " " << e;
      for (int i = 0; i < kAntennaElevationCount; ++i) {
        ASSERT_TRUE(SameBits(sums.TemperatureSums[i], bySample.TemperatureSums[i]))
            << static_cast<double>(extreme) << " " << e << " " << i;
      }
    }
  }
  EXPECT_TRUE(std::isinf(sums.MaxGain));
}

// More distinct gains than the memo keeps: those past its limit are
// converted each time, with the same result.
TEST_F(PatternSumsTest, LinearGainPastTheMemosLimit) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = 0; n < 20000; ++n) {
      const long double x = -0.01L * n;
      ASSERT_TRUE(SameBits(table.LinearGain(x), FromDecibels(x))) << n;
    }
  }
  long double gains[3];
  const long double decibels[3] = {-12.34L, 0.0L, -199.99L};
  table.LinearGains(decibels, 3, gains);
  for (int j = 0; j < 3; ++j) EXPECT_TRUE(SameBits(gains[j], FromDecibels(decibels[j]))) << j;
}

// Azimuths whose cosines share a magnitude share their horizons; every one
// must still be the formula's to the bit, sign of a zero included.
TEST_F(PatternSumsTest, EveryHorizonIsTheFormulas) {
  for (int16_t a = 0; a < 360; ++a) {
    for (int i = 0; i < kAntennaElevationCount; ++i) {
      ASSERT_TRUE(SameBits(table.Horizon(a, i), HorizonElevation(a, 5 * i))) << a << " " << i;
    }
  }
}

// Slices made only of gains far out, each on fresh sums so that the tiny or
// huge terms are not lost against larger ones: near the edges of the range
// that two doubles can carry, the terms must still arrive whole.
TEST_F(PatternSumsTest, AddSliceOfExtremeGainsAlone) {
  for (const long double centre : {-2985.0L, -3010.0L, -3040.0L, -3100.0L, -3240.0L, 3000.0L, 3060.0L, 3075.0L}) {
    PatternSums bySlice;
    PatternSums bySample;
    ResetSums(bySlice);
    ResetSums(bySample);
    for (int e : {-89, -30, 0, 45}) {
      SliceSamples slice;
      slice.PatternElevation = static_cast<int16_t>(e);
      for (int a = 0; a < 360; a += 2) {
        const long double gain = centre + 0.37L * ((a * 7 + e) % 50);
        slice.PatternAzimuths[slice.Count] = static_cast<int16_t>(a);
        slice.GainsDecibels[slice.Count] = gain;
        ++slice.Count;
        AddSample(bySample, table, slice.PatternElevation, static_cast<int16_t>(a), gain);
      }
      AddSlice(bySlice, table, slice);
    }
    EXPECT_TRUE(SameBits(bySlice.GainSum, bySample.GainSum)) << static_cast<double>(centre);
    for (int i = 0; i < kAntennaElevationCount; ++i) {
      EXPECT_TRUE(SameBits(bySlice.TemperatureSums[i], bySample.TemperatureSums[i]))
          << static_cast<double>(centre) << " " << i;
    }
  }
}

// Of two samples at the boresight in one slice, the later one's gain stays,
// as it does sample by sample.
TEST_F(PatternSumsTest, AddSliceKeepsTheLastBoresightSample) {
  SliceSamples slice;
  slice.PatternElevation = 0;
  const long double gains[] = {3.0L, -1.0L, 2.0L};
  const int16_t azimuths[] = {0, 5, 0};
  PatternSums bySample;
  ResetSums(bySample);
  for (int j = 0; j < 3; ++j) {
    slice.PatternAzimuths[j] = azimuths[j];
    slice.GainsDecibels[j] = gains[j];
    AddSample(bySample, table, 0, azimuths[j], gains[j]);
  }
  slice.Count = 3;
  AddSlice(sums, table, slice);
  EXPECT_TRUE(SameBits(sums.BoresightGain, FromDecibels(2.0L)));
  EXPECT_TRUE(SameBits(sums.BoresightGain, bySample.BoresightGain));
  EXPECT_TRUE(SameBits(sums.MaxGain, FromDecibels(3.0L)));
}

}  // namespace
}  // namespace velk
