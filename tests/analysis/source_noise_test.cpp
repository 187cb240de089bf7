// The Sun's and the Moon's noise against closed forms: the small-disc limit
// of a station's sun-noise arithmetic, the beam filling of a beam
// exp(-(1 - cos theta) / s) whose integral over a disc is known exactly, the
// log-log interpolation of fluxes, and the sky where a source stands for
// each kind of sky.
#include "analysis/source_noise.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/refined_integration.h"

namespace velk::testing {
namespace {

constexpr long double kPiL = 3.141592653589793238462643383279502884L;
constexpr long double kDegree = kPiL / 180.0L;
constexpr long double kK = 1.380649e-23L;
constexpr long double kC = 299792458.0L;

// An antenna of 17.14 dBi at 435 MHz pointed at a Sun of 42 SFU, the disc
// small against its beam: delta T = S 1e-22 lambda^2 G / (8 pi k), 297.6 K;
// over a system of 142 K a Y-factor of 4.91 dB, which worked back gives
// G/T = 17.14 - 10 log10 142 dB/K and the 142 K again.
TEST(SourceNoise, TheSmallDiscLimitOfTheSunNoise) {
  const long double gain = powl(10.0L, 1.714L);
  const long double lambda = kC / 435e6L;
  const long double expected = 42.0L * 1e-22L * lambda * lambda * gain / (8.0L * kPiL * kK);
  EXPECT_NEAR(static_cast<double>(expected), 297.6, 0.05);
  const long double omega = 2.0L * kPiL * (1.0L - cosl(0.25L * kDegree));
  EXPECT_NEAR(static_cast<double>(DiscSolidAngle(0.5L) / omega), 1.0, 1e-15);
  const long double sun = SunBrightnessTemperature(42.0L, 435.0L, 0.5L);
  EXPECT_NEAR(static_cast<double>(sun / (42.0L * 1e-22L * lambda * lambda / (2.0L * kK * omega))), 1.0, 1e-15);
  // The gain the same over the whole disc: its integral G Omega.
  const SourceNoise noise = NoiseOfSource(gain * omega, gain, 0.5L, sun, 0.0L, 142.0L);
  EXPECT_NEAR(static_cast<double>(noise.DeltaTemperature / expected), 1.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(noise.YDecibels), 4.91, 0.005);
  EXPECT_NEAR(static_cast<double>(noise.YDecibels), 10.0 * std::log10((142.0 + 297.5741) / 142.0), 1e-4);
  EXPECT_NEAR(static_cast<double>(noise.BeamFilling), 1.0, 1e-15);
  const long double modelled = 17.14L - 10.0L * log10l(142.0L);
  const MeasuredSunNoise measured = FromMeasuredSun(noise.YDecibels, 42.0L, 435.0L, 1.0L, gain, modelled);
  EXPECT_NEAR(static_cast<double>(measured.GainOverTemperature), static_cast<double>(modelled), 1e-12);
  EXPECT_NEAR(static_cast<double>(measured.SystemTemperature), 142.0, 1e-9);
  EXPECT_NEAR(static_cast<double>(measured.Difference), 0.0, 1e-12);
  // The sky behind the source takes its own share from the disc.
  EXPECT_NEAR(static_cast<double>(NoiseOfSource(gain * omega, gain, 0.5L, 210.0L, 10.0L, 142.0L).DeltaTemperature),
              static_cast<double>(gain * omega * 200.0L / (4.0L * kPiL)), 1e-12);
}

// G0 exp(-(1 - cos theta) / s), theta from the boresight: over a disc of
// radius r its integral is 2 pi G0 s (1 - exp(-(1 - cos r) / s)), so the
// beam filling is (1 - cos r) / (s (1 - exp(-(1 - cos r) / s))) and the rise
// of the temperature is lower by it than the small-disc limit's.
TEST(SourceNoise, ABeamNarrowAgainstTheDiscFillsItLess) {
  struct Case {
    int Step;
    long double Width;     // the beam's s as (1 - cos of an angle in degrees)
    long double Diameter;  // degrees
    double Tolerance;      // of the filling: the cubic's error about the peak, larger as the beam narrows
  };
  const Case cases[] = {{1, 10.0L, 5.0L, 5e-5}, {2, 10.0L, 5.0L, 1e-3},  {3, 20.0L, 5.0L, 4e-4},
                        {1, 10.0L, 0.5L, 1.5e-5}, {3, 20.0L, 0.05L, 1e-7}, {1, 3.0L, 5.0L, 3e-3}};
  for (const Case& c : cases) {
    const long double s = 1.0L - cosl(c.Width * kDegree);
    const long double peak = 1.0L / s / 2.0L;  // about the beam's own gain
    GainGrid grid(c.Step);
    for (int r = 0; r < grid.Rows(); ++r) {
      for (int col = 0; col < grid.Columns(); ++col) {
        const long double e = (-90 + r * c.Step) * kDegree;
        const long double a = col * c.Step * kDegree;
        grid.At(r, col) = peak * expl(-(1.0L - cosl(e) * cosl(a)) / s);
      }
    }
    const long double r = c.Diameter / 2.0L * kDegree;
    const long double disc = 2.0L * kPiL * (1.0L - cosl(r));
    const long double integral = 2.0L * kPiL * peak * s * (1.0L - expl(-(1.0L - cosl(r)) / s));
    const long double filling = peak * disc / integral;
    const SourceNoise noise =
        NoiseOfSource(DiscGainIntegral(grid, c.Diameter / 2.0L), peak, c.Diameter, 1e6L, 0.0L, 100.0L);
    EXPECT_NEAR(static_cast<double>(noise.BeamFilling / filling), 1.0, c.Tolerance)
        << "step " << c.Step << ", width " << c.Width << ", diameter " << c.Diameter;
    EXPECT_GE(static_cast<double>(noise.BeamFilling), 1.0);
    const long double smallDisc = 1e6L * peak * disc / (4.0L * kPiL);
    EXPECT_NEAR(static_cast<double>(noise.DeltaTemperature * filling / smallDisc), 1.0, c.Tolerance);
  }
  // The 5-degree disc in the beam of the first case: a correction of 39 %.
  const long double s = 1.0L - cosl(3.0L * kDegree);
  const long double x = (1.0L - cosl(2.5L * kDegree)) / s;
  EXPECT_NEAR(static_cast<double>(x / (1.0L - expl(-x))), 1.39, 0.005);
}

// Linear in log flux against log frequency: a flux that rises as f^1.5
// between its points is that power law, an observatory's value at its own
// frequency is its own, and outside the points there is none.
TEST(SourceNoise, FluxesAreInterpolatedLogLogWithinTheirRange) {
  const std::vector<FluxPoint> points = {{245.0L, 20.0L}, {410.0L, 30.0L}, {1415.0L, 30.0L * powl(1415.0L / 410.0L, 1.5L)}};
  struct Case {
    long double Frequency;
    long double Flux;
  };
  const Case cases[] = {{245.0L, 20.0L},
                        {410.0L, 30.0L},
                        {1415.0L, 30.0L * powl(1415.0L / 410.0L, 1.5L)},
                        {300.0L, 20.0L * expl(logl(300.0L / 245.0L) * logl(1.5L) / logl(410.0L / 245.0L))},
                        {1000.0L, 30.0L * powl(1000.0L / 410.0L, 1.5L)}};
  for (const Case& c : cases) {
    const std::optional<long double> flux = InterpolatedFlux(points, c.Frequency);
    ASSERT_TRUE(flux.has_value()) << c.Frequency;
    EXPECT_NEAR(static_cast<double>(*flux / c.Flux), 1.0, 1e-15) << c.Frequency;
  }
  for (const long double outside : {244.999L, 1415.001L, 0.0L})
    EXPECT_FALSE(InterpolatedFlux(points, outside).has_value()) << outside;
  const std::vector<FluxPoint> one = {{2800.0L, 70.0L}};
  EXPECT_EQ(InterpolatedFlux(one, 2800.0L), std::optional<long double>(70.0L));
  EXPECT_FALSE(InterpolatedFlux(one, 2800.5L).has_value());
  EXPECT_FALSE(InterpolatedFlux({}, 2800.0L).has_value());
}

// The sky behind a source at the world elevation of the antenna: the
// uniform sky's value, the galaxy's, an atmosphere's TZ at the zenith and
// its brightness of m air masses lower down, a profile's value there.
TEST(SourceNoise, TheSkyWhereTheSourceStands) {
  EXPECT_EQ(SkyWhereSourceStands(Sky::Uniform(50.0L, 290.0L), 0.0), 50.0L);
  EXPECT_EQ(SkyWhereSourceStands(Sky::Uniform(50.0L, 290.0L), 90.0), 50.0L);
  const GalacticSky galaxy{20.0L, 2.55L, 144.0L};
  EXPECT_EQ(SkyWhereSourceStands(Sky(GalacticUniformSky{galaxy, {galaxy.Temperature(), 290.0L}}), 30.0),
            galaxy.Temperature());
  const Atmosphere atmosphere = std::get<Atmosphere>(Atmosphere::Make(8.0L, 290.0L));
  const Sky air(atmosphere);
  EXPECT_NEAR(static_cast<double>(SkyWhereSourceStands(air, 90.0)), 8.0, 1e-12);
  const long double tau = logl((275.0L - 2.725L) / (275.0L - 8.0L));
  const long double a = 6371.0L / 8.0L;
  const long double sine = sinl(20.0L * kDegree);
  const long double m = sqrtl((a * sine) * (a * sine) + 2.0L * a + 1.0L) - a * sine;
  EXPECT_NEAR(static_cast<double>(SkyWhereSourceStands(air, 20.0)),
              static_cast<double>(275.0L * (1.0L - expl(-tau * m)) + 2.725L * expl(-tau * m)), 1e-9);
  const Sky profile(ProfileSky{"p", std::get<SkyProfile>(ParseSkyProfile("-90 300\n0 300\n90 100\n"))});
  EXPECT_NEAR(static_cast<double>(SkyWhereSourceStands(profile, 45.0)), 200.0, 1e-12);
  EXPECT_NEAR(static_cast<double>(SkyWhereSourceStands(profile, 90.0)), 100.0, 1e-12);
}

}  // namespace
}  // namespace velk::testing
