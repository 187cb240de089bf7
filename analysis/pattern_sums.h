// The sums a Compute command accumulates over the samples of a far-field
// table, from which the report takes the average gain, the maximum gain and
// the pattern temperature of each antenna elevation.
#pragma once

#include <cstdint>

#include "analysis/integration_table.h"
#include "numbers/extended.h"

namespace velk {

struct PatternSums {
  // 0 before the first row, -1 until the second row gives the step, then the
  // table's step of 1, 2 or 3 degrees. Kept by the reader.
  int16_t StepSize;
  long double GainSum;        // sum of g * cos(e)
  long double MaxGain;        // largest linear gain
  long double BoresightGain;  // linear gain at e = 0, a = 0; NaN until seen
  // Entry i, antenna elevation 5 * i: sum of T * g * cos(e), with T the sky,
  // earth or mean temperature as the horizon of the raised antenna decides.
  long double TemperatureSums[kAntennaElevationCount];
};

void ResetSums(PatternSums& sums);

// One sample: pattern elevation and azimuth in whole degrees, gain in dBi.
void AddSample(PatternSums& sums, const IntegrationTable& table, int16_t patternElevation,
               int16_t patternAzimuth, long double gainDecibels);

// The rows of one slice, in file order.
struct SliceSamples {
  static constexpr int kCapacity = 360;  // rows of a step-1 slice
  int16_t PatternElevation = 0;
  int Count = 0;
  int16_t PatternAzimuths[kCapacity];
  long double GainsDecibels[kCapacity];
};

// The same sums as AddSample for each sample of the slice in order, bit for
// bit: every sum receives the same terms in the same order. Only the order in
// which the 20 sums are visited differs, which lets each entry stay in a
// register for the whole slice instead of going through memory per sample.
void AddSlice(PatternSums& sums, const IntegrationTable& table, const SliceSamples& slice);

}  // namespace velk
