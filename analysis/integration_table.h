// What the integration needs besides the samples, computed once per Compute
// command: the three brightness temperatures, the weight cos(e) of every
// pattern elevation, the horizon of every pattern azimuth for the 19 antenna
// elevations, and the linear gains already converted. Each entry is the value
// the formula gives for that angle, so sums built from the table are bit for
// bit the sums built from the formulas; the table only saves recomputing 1.2
// million horizons and 65,160 exponentials for a step-1 table.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "numbers/extended.h"

namespace velk {

inline constexpr int kAntennaElevationCount = 19;  // 0, 5, ..., 90 degrees
inline constexpr int kAntennaElevationStep = 5;

// Which temperature a sample sees: the sky above the horizon, the mean on it,
// the earth below it. The values index the products of AddSample.
enum Brightness : int { kSky = 0, kMean = 1, kEarth = 2 };

class IntegrationTable {
 public:
  static constexpr int kMinElevation = -90;
  static constexpr int kMaxElevation = 90;
  static constexpr int kAzimuths = 360;

  IntegrationTable(long double skyTemperature, long double earthTemperature);

  long double Sky() const { return sky_; }
  long double Earth() const { return earth_; }
  long double Mean() const { return mean_; }  // (sky + earth) / 2

  static bool InTable(int16_t patternElevation, int16_t patternAzimuth) {
    return patternElevation >= kMinElevation && patternElevation <= kMaxElevation && patternAzimuth >= 0 &&
           patternAzimuth < kAzimuths;
  }

  // cos(ToRadians(e)).
  long double Weight(int16_t patternElevation) const {
    if (patternElevation < kMinElevation || patternElevation > kMaxElevation) return WeightOutside(patternElevation);
    return weights_[patternElevation - kMinElevation];
  }

  // HorizonElevation(a, 5 * i).
  long double Horizon(int16_t patternAzimuth, int antennaElevationIndex) const {
    if (patternAzimuth < 0 || patternAzimuth >= kAzimuths) return HorizonOutside(patternAzimuth, antennaElevationIndex);
    return horizons_[patternAzimuth][antennaElevationIndex];
  }

  // The outcome of comparing Horizon(a, i) with the whole number e, taken
  // from two whole numbers made from h once: e > h exactly when e reaches
  // floor(h) + 1, and e == h only when h is itself a whole number. Only for
  // angles InTable.
  Brightness Seen(int16_t patternAzimuth, int antennaElevationIndex, int16_t patternElevation) const {
    const Threshold& threshold = thresholds_[patternAzimuth][antennaElevationIndex];
    if (patternElevation >= threshold.SkyFrom) return kSky;
    return patternElevation == threshold.MeanAt ? kMean : kEarth;
  }

  // FromDecibels, remembered for the gains met before: a table repeats few
  // distinct values of its two-decimal column, and the exponential dominates
  // the cost of a sample. Same value in, same value out.
  long double LinearGain(long double gainDecibels) const;
  // LinearGain of each, into linear. The remembered values are copied as
  // bytes, and no extended real is held in the x87 stack across the calls
  // of the exponential, so a caller's loop over the results keeps its own
  // values in registers.
  void LinearGains(const long double* gainsDecibels, int count, long double* linear) const;

 private:
  struct Threshold {
    int16_t SkyFrom;  // the least whole e above h
    int16_t MeanAt;   // h when it is a whole number, else a value no e takes
  };
  // An open-addressed memo of the gains met so far, probed linearly from
  // the hash of the gain's bits. Entries are written only when taken, and
  // used_ says which are, so a Compute command clears no memo first. Filled
  // to three quarters at most, which keeps every probe short and always ends
  // at a free entry; past that, gains are converted uncached. An entry holds
  // both 80-bit values as their two parts, 24 bytes, so that the memo of a
  // step-1 table stays within a core's second-level cache.
  struct CachedGain {
    uint64_t KeySignificand;
    uint64_t LinearSignificand;
    uint16_t KeySignAndExponent;
    uint16_t LinearSignAndExponent;
  };
  static constexpr int kCacheBits = 13;
  static constexpr int kCacheLimit = 3 << (kCacheBits - 2);

  // Writes LinearGain(gainDecibels) to linear, as bytes where remembered.
  void LinearGainInto(const long double& gainDecibels, long double& linear) const;

  static Threshold ThresholdOf(long double horizon);
  static long double WeightOutside(int16_t patternElevation);
  static long double HorizonOutside(int16_t patternAzimuth, int antennaElevationIndex);

  long double sky_;
  long double earth_;
  long double mean_;
  std::array<long double, kMaxElevation - kMinElevation + 1> weights_;
  std::array<std::array<long double, kAntennaElevationCount>, kAzimuths> horizons_;
  std::array<std::array<Threshold, kAntennaElevationCount>, kAzimuths> thresholds_;
  mutable std::array<CachedGain, 1 << kCacheBits> gains_;
  mutable std::bitset<1 << kCacheBits> used_;
  mutable int cached_ = 0;
};

}  // namespace velk
