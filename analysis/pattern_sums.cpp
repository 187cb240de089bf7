// The uniform integration works slice by slice so that each of the 19
// temperature sums stays in a register across a whole slice instead of
// going through memory for every sample; every sum still receives the same
// terms in the same order as sample by sample, so the bits are the same.
#include "analysis/pattern_sums.h"

#include <cmath>
#include <limits>

namespace velk {

void ResetSums(PatternSums& sums) {
  sums.StepSize = 0;
  sums.GainSum = 0.0L;
  sums.MaxGain = 0.0L;
  // Every complete table holds the boresight sample. Until it is seen the
  // gain is NaN, which equals nothing, so results over a table without it
  // fail the boresight check instead of reading a stale value.
  sums.BoresightGain = std::numeric_limits<long double>::quiet_NaN();
  for (long double& sum : sums.TemperatureSums) sum = 0.0L;
}

void AddGainSums(PatternSums& sums, const SliceSamples& slice, const long double* linearGains) {
  const long double w = PatternGeometry::Get().Weight(slice.PatternElevation);
  long double gainSum = sums.GainSum;
  long double maxGain = sums.MaxGain;
  for (int j = 0; j < slice.Count; ++j) {
    const long double g = linearGains[j];
    gainSum = (w * g) + gainSum;
    if (maxGain < g) maxGain = g;
  }
  sums.GainSum = gainSum;
  sums.MaxGain = maxGain;
  if (slice.PatternElevation == 0) {
    for (int j = 0; j < slice.Count; ++j) {
      if (slice.PatternAzimuths[j] == 0) sums.BoresightGain = linearGains[j];
    }
  }
}

namespace {

// The terms of a slice, (T * g) * w for each sample and side, as the
// accumulation loads them: 1.2 million loads for a step-1 table. An extended
// real is slow to load on common x86 cores (on Zen slower than the addition
// it feeds), so each term is kept as two doubles whose sum is exactly the
// term; adding them gives back the term bit for bit before it meets the sum.
//
// High is the term rounded to a double; what it leaves, p - High, is exact
// in the extended format (a multiple of p's last place, at most half of
// High's last place) and has at most 11 significant bits, so it is a double
// too as long as its last place is above the smallest double's: hence the
// range. A zero keeps its sign by being both halves, since -0 + +0 would be
// +0. Only a gain thousands of dB from 0, an infinity or a NaN gives a term
// outside the range; such a slice keeps its terms whole.
struct SplitTerms {
  // Two arrays, not pairs: a pair written together is gathered into one
  // 16-byte move, whose load from the two 8-byte stores just made cannot be
  // forwarded and waits for them to reach the cache.
  double High[SliceSamples::kCapacity][kSideCount];
  double Low[SliceSamples::kCapacity][kSideCount];

  static bool Fits(long double p) {
    const long double magnitude = std::fabs(p);
    return p == 0.0L || (magnitude >= 0x1p-1000L && magnitude < 0x1p1000L);  // NaN: false
  }
  void Set(int j, int side, long double p) {
    const double high = static_cast<double>(p);
    High[j][side] = high;
    Low[j][side] = p == 0.0L ? high : static_cast<double>(p - high);
  }
  long double operator()(int j, int side) const { return static_cast<long double>(High[j][side]) + Low[j][side]; }
};

struct WholeTerms {
  long double Values[SliceSamples::kCapacity][kSideCount];

  void Set(int j, int side, long double p) { Values[j][side] = p; }
  long double operator()(int j, int side) const { return Values[j][side]; }
};

// TemperatureSums[i] = terms(j, side) + TemperatureSums[i] for every sample j
// in order, the side being what sample j sees from antenna elevation i.
template <typename Terms>
void AccumulateTemperatures(PatternSums& sums, const PatternGeometry& geometry, const SliceSamples& slice,
                            const Terms& terms) {
  const int16_t e = slice.PatternElevation;
  for (int i = 0; i < kAntennaElevationCount; ++i) {
    long double sum = sums.TemperatureSums[i];
    for (int j = 0; j < slice.Count; ++j) sum = terms(j, geometry.SideOf(slice.PatternAzimuths[j], i, e)) + sum;
    sums.TemperatureSums[i] = sum;
  }
}

}  // namespace

UniformIntegration::UniformIntegration(long double skyTemperature, long double earthTemperature)
    : geometry_(PatternGeometry::Get()) {
  temperatures_[kSky] = skyTemperature;
  temperatures_[kEarth] = earthTemperature;
  temperatures_[kOnHorizon] = (skyTemperature + earthTemperature) / 2.0L;
}

void UniformIntegration::AddSlice(PatternSums& sums, const SliceSamples& slice) {
  // The linear gains first, so that the loops below call nothing and keep
  // their sums and factors in the x87 registers.
  long double gains[SliceSamples::kCapacity];
  gains_.Convert(slice.GainsDecibels, slice.Count, gains);
  AddGainSums(sums, slice, gains);

  const long double w = geometry_.Weight(slice.PatternElevation);
  const auto term = [&](int j, int side) { return (temperatures_[side] * gains[j]) * w; };
  SplitTerms split;
  bool fits = true;
  for (int j = 0; j < slice.Count && fits; ++j) {
    for (int side = 0; side < kSideCount && fits; ++side) {
      const long double p = term(j, side);
      fits = SplitTerms::Fits(p);
      if (fits) split.Set(j, side, p);
    }
  }
  if (fits) {
    AccumulateTemperatures(sums, geometry_, slice, split);
    return;
  }
  WholeTerms whole;
  for (int j = 0; j < slice.Count; ++j) {
    for (int side = 0; side < kSideCount; ++side) whole.Set(j, side, term(j, side));
  }
  AccumulateTemperatures(sums, geometry_, slice, whole);
}

}  // namespace velk
