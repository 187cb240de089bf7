// The results of a far-field table: the average and maximum gain, the loss
// temperature and, for each antenna elevation 0, 5, ..., 90, the pattern and
// total temperatures and G/T, as the extended values the screen rounds.
#pragma once

#include <array>
#include <cstdint>
#include <variant>

#include "analysis/pattern_geometry.h"
#include "analysis/pattern_sums.h"
#include "analysis/table_error.h"

namespace velk {

struct ResultsRow {
  long double PatternTemperature;   // K
  long double TotalTemperature;     // K
  long double GainOverTemperature;  // dB/K
};

struct Results {
  int16_t StepSize;
  long double AverageGain;  // linear
  long double AverageGainDecibels;
  long double MaxGain;  // linear
  long double MaxGainDecibels;
  long double LossTemperature;  // K, the same for every antenna elevation
  std::array<ResultsRow, kAntennaElevationCount> Rows;  // row i: antenna elevation 5 i
};

// The boresight check, then every value, in the order of operations that
// decides their last bits. A total temperature of zero or below leaves G/T
// infinite or NaN (every floating-point exception masked), not a fault.
std::variant<Results, TableError> ComputeResults(const PatternSums& sums);

}  // namespace velk
