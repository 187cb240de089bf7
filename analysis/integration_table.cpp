#include "analysis/integration_table.h"

#include <cmath>
#include <cstring>

#include "analysis/angles.h"
#include "analysis/decibels.h"

namespace velk {

namespace {

// No pattern elevation is this far down, so it marks "no whole number".
constexpr int16_t kNever = INT16_MIN;

}  // namespace

IntegrationTable::IntegrationTable(long double skyTemperature, long double earthTemperature)
    : sky_(skyTemperature), earth_(earthTemperature), mean_((skyTemperature + earthTemperature) / 2.0L) {
  for (int e = kMinElevation; e <= kMaxElevation; ++e) weights_[e - kMinElevation] = Cosine(ToRadians(e));

  // HorizonElevation term by term, with the cosine of each azimuth and the
  // tangent of each antenna elevation taken once instead of 19 and 360 times.
  std::array<long double, kAntennaElevationCount> tangents;
  for (int i = 0; i < kAntennaElevationCount; ++i) tangents[i] = Tangent(ToRadians(kAntennaElevationStep * i));
  for (int a = 0; a < kAzimuths; ++a) {
    const long double cosine = Cosine(ToRadians(a));
    for (int i = 0; i < kAntennaElevationCount; ++i) {
      const long double h = ArcTangent(cosine * tangents[i]) * kMinusDegreesPerRadian;
      horizons_[a][i] = h;
      // |h| <= 90, so floor(h) + 1 fits; a NaN horizon is neither below nor
      // equal to any e, so every e counts as earth, as the comparison says.
      Threshold& threshold = thresholds_[a][i];
      if (std::isnan(h)) {
        threshold = {INT16_MAX, kNever};
      } else {
        const long double whole = std::floor(h);
        threshold.SkyFrom = static_cast<int16_t>(whole + 1.0L);
        threshold.MeanAt = whole == h ? static_cast<int16_t>(whole) : kNever;
      }
    }
  }
}

long double IntegrationTable::WeightOutside(int16_t patternElevation) { return Cosine(ToRadians(patternElevation)); }

long double IntegrationTable::HorizonOutside(int16_t patternAzimuth, int antennaElevationIndex) {
  return HorizonElevation(patternAzimuth, kAntennaElevationStep * antennaElevationIndex);
}

long double IntegrationTable::LinearGain(long double gainDecibels) const {
  // The 80-bit value as stored: 64-bit significand, then sign and exponent.
  uint64_t significand;
  uint16_t signAndExponent;
  std::memcpy(&significand, &gainDecibels, sizeof significand);
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&gainDecibels) + 8, sizeof signAndExponent);

  const uint64_t mixed = (significand ^ (uint64_t{signAndExponent} << 48)) * 0x9E3779B97F4A7C15u;
  CachedGain& entry = gains_[mixed >> (64 - kCacheBits)];
  if (!entry.Valid || entry.Significand != significand || entry.SignAndExponent != signAndExponent) {
    entry = {significand, signAndExponent, true, FromDecibels(gainDecibels)};
  }
  return entry.Linear;
}

}  // namespace velk
