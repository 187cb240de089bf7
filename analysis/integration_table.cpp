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

  // The horizon is odd in the cosine, bit for bit: (-c) * t is -(c * t),
  // ArcTangent works on the magnitude and puts the sign back, and so does the
  // product with the degrees factor. Azimuths whose cosines have the same
  // magnitude (a, 360 - a, 180 - a, a - 180, when their radians happen to
  // give the same bits) therefore share their horizons up to the sign, and
  // only the first of them pays for the 19 arc tangents.
  std::array<long double, kAzimuths> cosines;
  for (int a = 0; a < kAzimuths; ++a) {
    const long double cosine = Cosine(ToRadians(a));
    cosines[a] = cosine;
    int same = -1;
    for (const int b : {kAzimuths - a, 180 - a, a - 180}) {
      if (b >= 0 && b < a && std::fabs(cosines[b]) == std::fabs(cosine)) {
        same = b;
        break;
      }
    }
    const bool flipped = same >= 0 && std::signbit(cosines[same]) != std::signbit(cosine);
    for (int i = 0; i < kAntennaElevationCount; ++i) {
      long double h;
      if (same < 0) {
        h = ArcTangent(cosine * tangents[i]) * kMinusDegreesPerRadian;
      } else {
        h = flipped ? -horizons_[same][i] : horizons_[same][i];
      }
      horizons_[a][i] = h;
      thresholds_[a][i] = ThresholdOf(h);
    }
  }
}

// The least whole number above h, and h itself if it is whole. |h| <= 90.
// Found by exact comparisons from a first guess through a double: an
// extended real becomes a whole number on the x87 unit only by switching its
// rounding mode there and back, which stalls it each time. Rounding to a
// double never passes a whole number, so the guess, cut towards zero, is
// never above the answer and at most one below it. A NaN horizon is neither
// below nor equal to any e, so every e counts as earth, as the comparison
// says.
IntegrationTable::Threshold IntegrationTable::ThresholdOf(long double h) {
  if (std::isnan(h)) return {INT16_MAX, kNever};
  int above = static_cast<int>(static_cast<double>(h));
  while (static_cast<long double>(above) <= h) ++above;
  const int16_t skyFrom = static_cast<int16_t>(above);
  return {skyFrom, static_cast<long double>(above - 1) == h ? static_cast<int16_t>(above - 1) : kNever};
}

long double IntegrationTable::WeightOutside(int16_t patternElevation) { return Cosine(ToRadians(patternElevation)); }

long double IntegrationTable::HorizonOutside(int16_t patternAzimuth, int antennaElevationIndex) {
  return HorizonElevation(patternAzimuth, kAntennaElevationStep * antennaElevationIndex);
}

namespace {

// The 80-bit value as stored: the 64-bit significand, then sign and exponent.
struct ExtendedParts {
  uint64_t Significand;
  uint16_t SignAndExponent;
};

ExtendedParts PartsOf(const long double& x) {
  ExtendedParts parts;
  std::memcpy(&parts.Significand, &x, sizeof parts.Significand);
  std::memcpy(&parts.SignAndExponent, reinterpret_cast<const unsigned char*>(&x) + 8, sizeof parts.SignAndExponent);
  return parts;
}

void StoreParts(uint64_t significand, uint16_t signAndExponent, long double& x) {
  std::memcpy(&x, &significand, sizeof significand);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &signAndExponent, sizeof signAndExponent);
}

}  // namespace

void IntegrationTable::LinearGainInto(const long double& gainDecibels, long double& linear) const {
  const ExtendedParts key = PartsOf(gainDecibels);
  const uint64_t mixed = (key.Significand ^ (uint64_t{key.SignAndExponent} << 48)) * 0x9E3779B97F4A7C15u;
  constexpr size_t kMask = (size_t{1} << kCacheBits) - 1;
  for (size_t index = static_cast<size_t>(mixed >> (64 - kCacheBits));; index = (index + 1) & kMask) {
    if (!used_[index]) {
      linear = FromDecibels(gainDecibels);
      if (cached_ < kCacheLimit) {
        const ExtendedParts value = PartsOf(linear);
        gains_[index] = {key.Significand, value.Significand, key.SignAndExponent, value.SignAndExponent};
        used_[index] = true;
        ++cached_;
      }
      return;
    }
    const CachedGain& entry = gains_[index];
    if (entry.KeySignificand == key.Significand && entry.KeySignAndExponent == key.SignAndExponent) {
      StoreParts(entry.LinearSignificand, entry.LinearSignAndExponent, linear);
      return;
    }
  }
}

long double IntegrationTable::LinearGain(long double gainDecibels) const {
  long double linear;
  LinearGainInto(gainDecibels, linear);
  return linear;
}

void IntegrationTable::LinearGains(const long double* gainsDecibels, int count, long double* linear) const {
  for (int j = 0; j < count; ++j) LinearGainInto(gainsDecibels[j], linear[j]);
}

}  // namespace velk
