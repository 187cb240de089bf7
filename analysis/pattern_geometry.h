// Where the samples of a far-field table point, seen from the antenna raised
// to each of the 19 antenna elevations: the weight cos(e) of every pattern
// elevation, the horizon of every pattern azimuth, and which side of that
// horizon every whole pattern elevation lies on. They depend on no table and
// no temperature, so one copy serves every Compute of the process.
#pragma once

#include <array>
#include <cstdint>

#include "elementary/extended.h"
#include "sky/table_directions.h"

namespace velk {

// What a sample sees of the world: the sky above the horizon, the mean of
// sky and earth on it, the earth below it. The values index a sample's
// temperature terms.
enum Side : int { kSky = 0, kOnHorizon = 1, kEarth = 2 };
inline constexpr int kSideCount = 3;

class PatternGeometry {
 public:
  static constexpr int kMinElevation = kMinPatternElevation;
  static constexpr int kMaxElevation = kMaxPatternElevation;
  static constexpr int kAzimuths = kPatternAzimuths;

  // The one geometry of the process, made on first use (thread-safe).
  static const PatternGeometry& Get();

  // cos(ToRadians(e)), for -90 <= e <= 90.
  long double Weight(int16_t patternElevation) const { return weights_[patternElevation - kMinElevation]; }

  // HorizonElevation(a, 5 * i), for 0 <= a < 360.
  long double Horizon(int16_t patternAzimuth, int antennaElevationIndex) const {
    return horizons_[patternAzimuth][antennaElevationIndex];
  }

  // The exact comparison of the whole number e with Horizon(a, i), answered
  // from two whole numbers made from the horizon once: e lies above it
  // exactly when e reaches floor(h) + 1, and on it only when h is itself a
  // whole number. Comparing two 16-bit integers instead of loading an
  // extended horizon for each of the 1.2 million (sample, elevation) pairs
  // of a step-1 table is what keeps the integration fast.
  Side SideOf(int16_t patternAzimuth, int antennaElevationIndex, int16_t patternElevation) const {
    const Threshold& threshold = thresholds_[patternAzimuth][antennaElevationIndex];
    if (patternElevation >= threshold.SkyFrom) return kSky;
    return patternElevation == threshold.OnHorizonAt ? kOnHorizon : kEarth;
  }
  // The two whole numbers themselves, for a caller that compares many
  // elevations at once: e is on the sky's side when e >= SkyFrom, else on
  // the horizon when e == OnHorizonAt, else on the earth's.
  int16_t SkyFrom(int16_t patternAzimuth, int antennaElevationIndex) const {
    return thresholds_[patternAzimuth][antennaElevationIndex].SkyFrom;
  }
  int16_t OnHorizonAt(int16_t patternAzimuth, int antennaElevationIndex) const {
    return thresholds_[patternAzimuth][antennaElevationIndex].OnHorizonAt;
  }

 private:
  struct Threshold {
    int16_t SkyFrom;      // the least whole e above h
    int16_t OnHorizonAt;  // h when it is a whole number, else a value no e takes
  };

  PatternGeometry();
  static Threshold ThresholdOf(long double horizon);

  std::array<long double, kMaxElevation - kMinElevation + 1> weights_;
  std::array<std::array<long double, kAntennaElevationCount>, kAzimuths> horizons_;
  std::array<std::array<Threshold, kAntennaElevationCount>, kAzimuths> thresholds_;
};

}  // namespace velk
