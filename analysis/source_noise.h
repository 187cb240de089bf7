// The Sun and the Moon as calibration sources: the rise of the antenna
// temperature when the antenna is pointed at a source's disc, the Y-factor
// it gives over the system's own noise, the beam-filling correction that
// the pattern gives, and the G/T that a measured sun noise implies.
//
// With G the interpolated linear gain, the disc of solid angle
// Omega = 2 pi (1 - cos(d / 2)) about the boresight and T_sky the sky's
// brightness where the source stands (the world elevation of the antenna):
//   delta T      = integral over the disc of G (T_source - T_sky) dOmega / 4 pi
//   Y            = 10 log10((Tsys + delta T) / Tsys)   dB
//   beam filling = G_max Omega / integral over the disc of G dOmega (>= 1)
//   T_sun        = S 1e-22 lambda^2 / (2 k Omega)
// where the factor 2 counts the one polarisation an antenna takes of an
// unpolarised source. Worked back from a measured Y (as a ratio):
//   G/T          = 10 log10((Y - 1) 8 pi k / (S 1e-22 lambda^2) K)   dB/K
// with K the beam filling, and the system temperature G_max / (G/T).
#pragma once

#include <optional>
#include <vector>

#include "elementary/extended.h"
#include "sky/sky.h"

namespace velk {

inline constexpr long double kSolarFluxUnit = 1e-22L;  // W m^-2 Hz^-1
inline constexpr long double kDefaultSunDiameter = 0.5L;   // degrees
inline constexpr long double kDefaultMoonDiameter = 0.52L;  // degrees
inline constexpr long double kDefaultMoonTemperature = 210.0L;  // K, the disc's mean brightness
// A disc between these stays within the radius the disc integral covers,
// and larger than the rounding of its own solid angle.
inline constexpr long double kLowestSourceDiameter = 0.05L;
inline constexpr long double kHighestSourceDiameter = 5.0L;

// lambda = c / f, m.
long double Wavelength(long double frequencyMegahertz);

// 2 pi (1 - cos(d / 2)), the solid angle of a disc of diameter d degrees.
long double DiscSolidAngle(long double diameterDegrees);

// The brightness of a disc of the diameter whose flux density is S solar
// flux units at the frequency: S 1e-22 lambda^2 / (2 k Omega).
long double SunBrightnessTemperature(long double fluxUnits, long double frequencyMegahertz,
                                     long double diameterDegrees);

// A flux density measured at a frequency.
struct FluxPoint {
  long double FrequencyMegahertz;
  long double FluxUnits;

  bool operator==(const FluxPoint&) const = default;
};

// The flux at the frequency, interpolated linearly in log flux against log
// frequency between the points around it (rising in frequency, fluxes above
// 0); nothing outside their range. One point is its frequency's alone.
std::optional<long double> InterpolatedFlux(const std::vector<FluxPoint>& points, long double frequencyMegahertz);

struct SourceNoise {
  long double DeltaTemperature;  // K
  long double YDecibels;         // dB
  long double BeamFilling;       // 1 or more
};

// The source's noise from the integral of G dOmega over its disc.
SourceNoise NoiseOfSource(long double discGain, long double maxGain, long double diameterDegrees,
                          long double sourceTemperature, long double skyTemperature, long double systemTemperature);

struct MeasuredSunNoise {
  long double GainOverTemperature;  // dB/K
  long double SystemTemperature;    // K, G_max / (G/T)
  long double Difference;           // dB, the measured G/T less the modelled
};

MeasuredSunNoise FromMeasuredSun(long double yDecibels, long double fluxUnits, long double frequencyMegahertz,
                                 long double beamFilling, long double maxGain, long double modelledGainOverTemperature);

// The sky's brightness at the world elevation (degrees, 0 to 90) where a
// source stands, as the refined integral takes the sky there.
long double SkyWhereSourceStands(const Sky& sky, double elevation);

}  // namespace velk
