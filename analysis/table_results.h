// The results of a far-field table at any list of antenna elevations, by
// either integration, with the loss temperature from the antenna's
// efficiency:
//   pattern temperature = integral of G T dOmega / integral of G dOmega
//   loss temperature    = (1 - efficiency) T_phys
//   total temperature   = efficiency pattern + loss
//   G/T                 = 10 log10(maximum gain / total)
// The efficiency is the pattern's average gain unless it is given; with the
// average gain and T_phys = 290 K the screen's rule gives the results
// screen's own values, digit for digit.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "analysis/results.h"
#include "analysis/table_error.h"

namespace velk {

enum class Integration {
  Screen,   // the results screen's sums over the table's samples
  Refined,  // the interpolated pattern integrated over every cell
};

enum class EfficiencySource {
  AverageGain,  // the integral's own average gain
  Given,        // a value of the caller's
  Table,        // the table's header line (table_header.h)
};

// What a computation is asked for besides the sky.
struct ComputeRequest {
  Integration Method = Integration::Screen;
  // Antenna elevations, degrees; nothing for 0, 5, ..., 90, the only ones
  // the screen's rule has.
  std::vector<double> Elevations;
  EfficiencySource Source = EfficiencySource::AverageGain;
  long double Efficiency = 1.0L;                             // for Given
  long double PhysicalTemperature = kLossPhysicalTemperature;  // T_phys, K
  // The diameters, degrees, of the sources' discs (the Sun, the Moon) whose
  // integral of the gain about the boresight is asked for.
  std::vector<long double> DiscDiameters;

  bool operator==(const ComputeRequest&) const = default;
};

// The 0, 5, ..., 90 of the screen's rule.
std::vector<double> ScreenElevations();

struct ElevationRow {
  double Elevation;  // degrees
  long double PatternTemperature;   // K
  long double TotalTemperature;     // K
  long double GainOverTemperature;  // dB/K
  long double Error;                // K, the pattern temperature's estimate; NaN for the screen's rule
};

struct TableResults {
  Integration Method;
  int16_t StepSize;
  long double AverageGain;  // linear
  long double AverageGainDecibels;
  long double AverageGainError;  // NaN for the screen's rule
  long double MaxGain;           // linear
  long double MaxGainDecibels;
  EfficiencySource Source;
  long double Efficiency;
  long double PhysicalTemperature;  // K
  long double LossTemperature;      // K
  std::vector<ElevationRow> Rows;   // in the order asked
  // The integral of G dOmega over each disc asked for, in the request's
  // order, and the sky's brightness at each row's elevation, where a source
  // the antenna is pointed at stands; nothing when no disc is asked for.
  std::vector<long double> DiscGains;
  std::vector<long double> SourceSky;
  // An average gain above 1, or below the efficiency given, by more than
  // the integral's error: the table is not a normalised power gain, or its
  // sampling or its model is wrong. Only the refined integral, which has an
  // error, says so.
  bool AverageGainAboveOne = false;
  bool AverageGainBelowEfficiency = false;
};

// The results screen's rows as results at their 19 elevations, the loss and
// totals made again for an efficiency or a T_phys other than the screen's.
TableResults FromScreenResults(const Results& results, const ComputeRequest& request);

// The largest error estimate of the rows; NaN for the screen's rule.
long double LargestError(const TableResults& results);

// The row of the elevation, if it was asked for.
const ElevationRow* RowAt(const TableResults& results, double elevation);

}  // namespace velk
