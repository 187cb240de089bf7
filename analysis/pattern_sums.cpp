#include "analysis/pattern_sums.h"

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

// TemperatureSums[i] = products[j][seen] + TemperatureSums[i] for j in
// order, for each entry. Each entry is one chain of dependent additions;
// walking four entries side by side lets their additions overlap instead of
// waiting on each other's latency.
void AccumulateEntries(PatternSums& sums, const IntegrationTable& table, const SliceSamples& slice,
                       const long double (*products)[3]) {
  const int16_t e = slice.PatternElevation;
  int i = 0;
  for (; i + 4 <= kAntennaElevationCount; i += 4) {
    long double s0 = sums.TemperatureSums[i];
    long double s1 = sums.TemperatureSums[i + 1];
    long double s2 = sums.TemperatureSums[i + 2];
    long double s3 = sums.TemperatureSums[i + 3];
    for (int j = 0; j < slice.Count; ++j) {
      const int16_t a = slice.PatternAzimuths[j];
      s0 = products[j][table.Seen(a, i, e)] + s0;
      s1 = products[j][table.Seen(a, i + 1, e)] + s1;
      s2 = products[j][table.Seen(a, i + 2, e)] + s2;
      s3 = products[j][table.Seen(a, i + 3, e)] + s3;
    }
    sums.TemperatureSums[i] = s0;
    sums.TemperatureSums[i + 1] = s1;
    sums.TemperatureSums[i + 2] = s2;
    sums.TemperatureSums[i + 3] = s3;
  }
  for (; i < kAntennaElevationCount; ++i) {
    long double sum = sums.TemperatureSums[i];
    for (int j = 0; j < slice.Count; ++j) sum = products[j][table.Seen(slice.PatternAzimuths[j], i, e)] + sum;
    sums.TemperatureSums[i] = sum;
  }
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

  // Per sample, as AddSample forms them: g, then (T * g) * w for each T.
  long double products[SliceSamples::kCapacity][3];
  const long double w = table.Weight(e);
  long double gainSum = sums.GainSum;
  for (int j = 0; j < slice.Count; ++j) {
    const long double g = table.LinearGain(slice.GainsDecibels[j]);
    gainSum = (w * g) + gainSum;
    if (sums.MaxGain < g) sums.MaxGain = g;
    if (e == 0 && slice.PatternAzimuths[j] == 0) sums.BoresightGain = g;
    products[j][kSky] = (table.Sky() * g) * w;
    products[j][kMean] = (table.Mean() * g) * w;
    products[j][kEarth] = (table.Earth() * g) * w;
  }
  sums.GainSum = gainSum;

  AccumulateEntries(sums, table, slice, products);
}

}  // namespace velk
