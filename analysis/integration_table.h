// What AddSample needs besides the sample, computed once per Compute command:
// the three brightness temperatures, the weight cos(e) of every pattern
// elevation and the horizon of every pattern azimuth for the 19 antenna
// elevations. Each entry is the value the formula gives for that angle, so a
// sum built from the table is bit for bit the sum built from the formulas;
// the table only saves recomputing 1.2 million horizons for a step-1 table.
#pragma once

#include <array>
#include <cstdint>

#include "console/extended.h"

namespace velk {

inline constexpr int kAntennaElevationCount = 19;  // 0, 5, ..., 90 degrees
inline constexpr int kAntennaElevationStep = 5;

class IntegrationTable {
 public:
  IntegrationTable(long double skyTemperature, long double earthTemperature);

  long double Sky() const { return sky_; }
  long double Earth() const { return earth_; }
  long double Mean() const { return mean_; }  // (sky + earth) / 2

  // cos(ToRadians(e)).
  long double Weight(int16_t patternElevation) const;
  // HorizonElevation(a, 5 * i).
  long double Horizon(int16_t patternAzimuth, int antennaElevationIndex) const;

 private:
  static constexpr int kMinElevation = -90;
  static constexpr int kMaxElevation = 90;
  static constexpr int kAzimuths = 360;

  long double sky_;
  long double earth_;
  long double mean_;
  std::array<long double, kMaxElevation - kMinElevation + 1> weights_;
  std::array<std::array<long double, kAntennaElevationCount>, kAzimuths> horizons_;
};

}  // namespace velk
