// The sources' noise, their discs' brightness and the measured sun's G/T,
// by the program's own elementary functions so that every build gives the
// same bits.
#include "analysis/source_noise.h"

#include "elementary/angles.h"
#include "elementary/decibels.h"
#include "elementary/elementary.h"
#include "sky/elevation_brightness.h"
#include "sky/physical_constants.h"

namespace velk {

namespace {

constexpr long double kRadiansPerDegree = kPi / 180.0L;

}  // namespace

long double Wavelength(long double frequencyMegahertz) { return kSpeedOfLight / (frequencyMegahertz * 1e6L); }

long double DiscSolidAngle(long double diameterDegrees) {
  // The half diameter is below pi/4, the cosine kernel's own range; written
  // as 2 sin^2(r / 2) the difference from 1 keeps its digits.
  const long double half = SineKernel(diameterDegrees / 4.0L * kRadiansPerDegree);
  return 2.0L * kPi * (2.0L * half * half);
}

long double SunBrightnessTemperature(long double fluxUnits, long double frequencyMegahertz,
                                     long double diameterDegrees) {
  const long double lambda = Wavelength(frequencyMegahertz);
  return fluxUnits * kSolarFluxUnit * lambda * lambda /
         (2.0L * kBoltzmannConstant * DiscSolidAngle(diameterDegrees));
}

std::optional<long double> InterpolatedFlux(const std::vector<FluxPoint>& points, long double frequencyMegahertz) {
  if (points.empty()) return std::nullopt;
  if (!(frequencyMegahertz >= points.front().FrequencyMegahertz &&
        frequencyMegahertz <= points.back().FrequencyMegahertz))
    return std::nullopt;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const FluxPoint& low = points[i];
    const FluxPoint& high = points[i + 1];
    if (frequencyMegahertz > high.FrequencyMegahertz) continue;
    if (frequencyMegahertz == low.FrequencyMegahertz) return low.FluxUnits;
    if (frequencyMegahertz == high.FrequencyMegahertz) return high.FluxUnits;
    const long double along = (NaturalLogarithm(frequencyMegahertz) - NaturalLogarithm(low.FrequencyMegahertz)) /
                              (NaturalLogarithm(high.FrequencyMegahertz) - NaturalLogarithm(low.FrequencyMegahertz));
    const long double logLow = NaturalLogarithm(low.FluxUnits);
    return Exponential(logLow + along * (NaturalLogarithm(high.FluxUnits) - logLow));
  }
  return points.back().FluxUnits;  // one point, at its own frequency
}

SourceNoise NoiseOfSource(long double discGain, long double maxGain, long double diameterDegrees,
                          long double sourceTemperature, long double skyTemperature, long double systemTemperature) {
  SourceNoise noise;
  noise.DeltaTemperature = discGain * (sourceTemperature - skyTemperature) / (4.0L * kPi);
  noise.YDecibels = ToDecibels((systemTemperature + noise.DeltaTemperature) / systemTemperature);
  noise.BeamFilling = maxGain * DiscSolidAngle(diameterDegrees) / discGain;
  return noise;
}

MeasuredSunNoise FromMeasuredSun(long double yDecibels, long double fluxUnits, long double frequencyMegahertz,
                                 long double beamFilling, long double maxGain, long double modelledGainOverTemperature) {
  const long double lambda = Wavelength(frequencyMegahertz);
  const long double ratio = (FromDecibels(yDecibels) - 1.0L) * (8.0L * kPi * kBoltzmannConstant) /
                            (fluxUnits * kSolarFluxUnit * lambda * lambda) * beamFilling;
  MeasuredSunNoise measured;
  measured.GainOverTemperature = ToDecibels(ratio);
  measured.SystemTemperature = maxGain / ratio;
  measured.Difference = measured.GainOverTemperature - modelledGainOverTemperature;
  return measured;
}

namespace {

struct SkyAt {
  long double Sine;

  long double operator()(const UniformSky& uniform) const { return uniform.SkyTemperature; }
  long double operator()(const GalacticUniformSky& galactic) const { return galactic.Uniform.SkyTemperature; }
  long double operator()(const ProfileSky& profile) const { return ProfileBrightness(profile.Profile).Sky(Sine); }
  long double operator()(const Atmosphere& atmosphere) const { return AtmosphereBrightness(atmosphere).Sky(Sine); }
};

}  // namespace

long double SkyWhereSourceStands(const Sky& sky, double elevation) {
  return std::visit(SkyAt{Sine(static_cast<long double>(elevation) * kRadiansPerDegree)}, sky.Model());
}

}  // namespace velk
