#include "analysis/integration_table.h"

#include "analysis/angles.h"

namespace velk {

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
      horizons_[a][i] = ArcTangent(cosine * tangents[i]) * kMinusDegreesPerRadian;
    }
  }
}

// Angles outside the table never come from a checked far-field table, but
// they still get the formula's value rather than a neighbour's.
long double IntegrationTable::Weight(int16_t patternElevation) const {
  if (patternElevation < kMinElevation || patternElevation > kMaxElevation) {
    return Cosine(ToRadians(patternElevation));
  }
  return weights_[patternElevation - kMinElevation];
}

long double IntegrationTable::Horizon(int16_t patternAzimuth, int antennaElevationIndex) const {
  if (patternAzimuth < 0 || patternAzimuth >= kAzimuths) {
    return HorizonElevation(patternAzimuth, kAntennaElevationStep * antennaElevationIndex);
  }
  return horizons_[patternAzimuth][antennaElevationIndex];
}

}  // namespace velk
