#include "analysis/pattern_sums.h"

#include <cmath>
#include <limits>

#include "analysis/decibels.h"

namespace velk {

void ResetSums(PatternSums& sums) {
  sums.StepSize = 0;
  sums.GainSum = 0.0L;
  sums.MaxGain = 0.0L;
  // Every complete table holds the boresight sample. Until it is seen the
  // gain is NaN, which equals nothing, so a report over a table without it
  // fails the boresight check instead of reading a stale value.
  sums.BoresightGain = std::numeric_limits<long double>::quiet_NaN();
  for (long double& sum : sums.TemperatureSums) sum = 0.0L;
}

// The order of the operations is part of the result: the report's last
// digits depend on it.
void AddSample(PatternSums& sums, const IntegrationTable& table, int16_t patternElevation,
               int16_t patternAzimuth, long double gainDecibels) {
  const long double g = FromDecibels(gainDecibels);
  const long double w = table.Weight(patternElevation);
  sums.GainSum = (w * g) + sums.GainSum;
  if (sums.MaxGain < g) sums.MaxGain = g;
  if (patternElevation == 0 && patternAzimuth == 0) sums.BoresightGain = g;

  const long double e = patternElevation;
  for (int i = 0; i < kAntennaElevationCount; ++i) {
    const long double h = table.Horizon(patternAzimuth, i);
    // An exact comparison; -0 == +0, so a horizon of either zero is level
    // with the slice for elevation 0.
    long double t;
    if (h == e) {
      t = table.Mean();
    } else if (h < e) {
      t = table.Sky();
    } else {
      t = table.Earth();
    }
    sums.TemperatureSums[i] = ((t * g) * w) + sums.TemperatureSums[i];
  }
}

namespace {

// The terms of the temperature sums, (T * g) * w for the three T of each
// sample, as the accumulation loads them. An extended real costs several
// times an ordinary add to load from memory on common x86 cores (on Zen more
// than the add itself), and the accumulation loads one per term, 1.2 million
// of them for a step-1 table. Two doubles whose sum is exactly the term load
// fast, and adding them restores the term bit for bit before it meets the sum.
struct ExtendedTerms {
  long double Values[SliceSamples::kCapacity][3];
  long double operator()(int j, int brightness) const { return Values[j][brightness]; }
};

struct SplitTerms {
  // Two arrays, not pairs: a pair written together is gathered into one
  // 16-byte move, whose load from the two 8-byte stores just made cannot be
  // forwarded and waits for them to reach the cache.
  double High[SliceSamples::kCapacity][3];
  double Low[SliceSamples::kCapacity][3];

  // High is the term rounded to a double; what it leaves, p - High, is exact
  // in the extended format (a multiple of p's last place, at most half of
  // High's last place) and has at most 11 significant bits, so it is a double
  // too as long as its last place is above the smallest double's: hence the
  // range. A zero keeps its sign by being both halves, since -0 + +0 would be
  // +0. False, with nothing stored, for a term outside the range.
  bool Set(int j, int brightness, long double p) {
    if (p == 0.0L) {
      High[j][brightness] = static_cast<double>(p);
      Low[j][brightness] = static_cast<double>(p);
      return true;
    }
    const long double magnitude = std::fabs(p);
    if (!(magnitude >= 0x1p-1000L && magnitude < 0x1p1000L)) return false;  // NaN too
    const double high = static_cast<double>(p);
    High[j][brightness] = high;
    Low[j][brightness] = static_cast<double>(p - high);
    return true;
  }
  // Exact: the sum is the original term.
  long double operator()(int j, int brightness) const {
    return static_cast<long double>(High[j][brightness]) + Low[j][brightness];
  }
};

// TemperatureSums[i] = terms[j][seen] + TemperatureSums[i] for j in order,
// for each entry. Each entry is one chain of dependent additions; walking
// four entries side by side lets their additions overlap instead of waiting
// on each other's latency.
template <typename Terms>
void AccumulateEntries(PatternSums& sums, const IntegrationTable& table, const SliceSamples& slice,
                       const Terms& terms) {
  const int16_t e = slice.PatternElevation;
  int i = 0;
  for (; i + 4 <= kAntennaElevationCount; i += 4) {
    long double s0 = sums.TemperatureSums[i];
    long double s1 = sums.TemperatureSums[i + 1];
    long double s2 = sums.TemperatureSums[i + 2];
    long double s3 = sums.TemperatureSums[i + 3];
    for (int j = 0; j < slice.Count; ++j) {
      const int16_t a = slice.PatternAzimuths[j];
      s0 = terms(j, table.Seen(a, i, e)) + s0;
      s1 = terms(j, table.Seen(a, i + 1, e)) + s1;
      s2 = terms(j, table.Seen(a, i + 2, e)) + s2;
      s3 = terms(j, table.Seen(a, i + 3, e)) + s3;
    }
    sums.TemperatureSums[i] = s0;
    sums.TemperatureSums[i + 1] = s1;
    sums.TemperatureSums[i + 2] = s2;
    sums.TemperatureSums[i + 3] = s3;
  }
  // The last three side by side as well: one chain alone would wait on the
  // latency of each of its additions.
  static_assert(kAntennaElevationCount % 4 == 3);
  long double s0 = sums.TemperatureSums[i];
  long double s1 = sums.TemperatureSums[i + 1];
  long double s2 = sums.TemperatureSums[i + 2];
  for (int j = 0; j < slice.Count; ++j) {
    const int16_t a = slice.PatternAzimuths[j];
    s0 = terms(j, table.Seen(a, i, e)) + s0;
    s1 = terms(j, table.Seen(a, i + 1, e)) + s1;
    s2 = terms(j, table.Seen(a, i + 2, e)) + s2;
  }
  sums.TemperatureSums[i] = s0;
  sums.TemperatureSums[i + 1] = s1;
  sums.TemperatureSums[i + 2] = s2;
}

}  // namespace

void AddSlice(PatternSums& sums, const IntegrationTable& table, const SliceSamples& slice) {
  const int16_t e = slice.PatternElevation;
  for (int j = 0; j < slice.Count; ++j) {
    if (!IntegrationTable::InTable(e, slice.PatternAzimuths[j])) {
      for (int k = 0; k < slice.Count; ++k) AddSample(sums, table, e, slice.PatternAzimuths[k], slice.GainsDecibels[k]);
      return;
    }
  }

  // The linear gains first, so that the loop below calls nothing and keeps
  // its sums and factors in the x87 registers.
  long double gains[SliceSamples::kCapacity];
  table.LinearGains(slice.GainsDecibels, slice.Count, gains);

  // Per sample, as AddSample forms them: g, then (T * g) * w for each T.
  SplitTerms split;
  bool splittable = true;
  const long double w = table.Weight(e);
  const long double sky = table.Sky();
  const long double mean = table.Mean();
  const long double earth = table.Earth();
  long double gainSum = sums.GainSum;
  long double maxGain = sums.MaxGain;
  for (int j = 0; j < slice.Count; ++j) {
    const long double g = gains[j];
    gainSum = (w * g) + gainSum;
    if (maxGain < g) maxGain = g;
    if (!split.Set(j, kSky, (sky * g) * w)) splittable = false;
    if (!split.Set(j, kMean, (mean * g) * w)) splittable = false;
    if (!split.Set(j, kEarth, (earth * g) * w)) splittable = false;
  }
  sums.GainSum = gainSum;
  sums.MaxGain = maxGain;
  if (e == 0) {
    for (int j = 0; j < slice.Count; ++j) {
      if (slice.PatternAzimuths[j] == 0) sums.BoresightGain = gains[j];
    }
  }
  if (splittable) {
    AccumulateEntries(sums, table, slice, split);
    return;
  }

  // A term beyond the doubles' reach (a gain of thousands of dB either way,
  // an infinity, a NaN): the same sums from the terms as they are.
  ExtendedTerms terms;
  for (int j = 0; j < slice.Count; ++j) {
    const long double g = gains[j];
    terms.Values[j][kSky] = (sky * g) * w;
    terms.Values[j][kMean] = (mean * g) * w;
    terms.Values[j][kEarth] = (earth * g) * w;
  }
  AccumulateEntries(sums, table, slice, terms);
}

}  // namespace velk
