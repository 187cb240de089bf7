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

}  // namespace velk
