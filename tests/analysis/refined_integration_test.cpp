// The refined integral against closed forms and against the integral of the
// sampled function itself, made here on a grid of world elevation and
// azimuth, where the horizon is a grid line: beams, a dipole and an
// isotropic pattern sampled at steps 1, 2 and 3, pointed at any elevation,
// against a uniform sky and earth, a profile and an atmosphere; the error
// estimate against the true error; and the collector against the reader.
#include "analysis/refined_integration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "analysis/far_field_reader.h"
#include "analysis/pattern_interpolation.h"
#include "elementary/decibels.h"
#include "tests/support/far_field_table.h"
#include "tests/support/same_bits.h"
#include "tests/support/scratch_folder.h"
#include "token_file/token_file.h"

namespace velk::testing {
namespace {

constexpr long double kPiL = 3.141592653589793238462643383279502884L;
constexpr long double kDegree = kPiL / 180.0L;

// A direction in the pattern's own frame: X along the boresight (e = 0,
// a = 0), Y towards azimuth 90, Z up (e = 90).
struct Direction {
  long double X, Y, Z;
};
using Pattern = long double (*)(const Direction&);

// 4 cos theta' over the front hemisphere, theta' from the boresight.
long double CosineBeam(const Direction& d) { return d.X > 0.0L ? 4.0L * d.X : 0.0L; }
// 42 cos^20 theta' over the front hemisphere: 16.2 dBi.
long double NarrowBeam(const Direction& d) {
  if (!(d.X > 0.0L)) return 0.0L;
  const long double x4 = (d.X * d.X) * (d.X * d.X);
  const long double x20 = (x4 * x4) * (x4 * x4) * x4;
  return 42.0L * x20;
}
// A dipole along the horizontal axis across the boresight: 1.5 sin^2 psi.
long double CrossDipole(const Direction& d) { return 1.5L * (1.0L - d.Y * d.Y); }
long double Isotropic(const Direction&) { return 1.0L; }

// sin and cos of whole degrees reduced to 0 ... 90 first, so that the
// samples of a pattern symmetric about its horizontal plane are too.
long double SineOfDegrees(int d) {
  if (d < 0) return -SineOfDegrees(-d);
  d %= 360;
  if (d > 180) return -SineOfDegrees(d - 180);
  if (d > 90) d = 180 - d;
  return d == 90 ? 1.0L : sinl(d * kDegree);
}
long double CosineOfDegrees(int d) { return SineOfDegrees(90 - d); }

GainGrid Sampled(Pattern pattern, int step) {
  GainGrid grid(step);
  for (int r = 0; r < grid.Rows(); ++r) {
    const int e = -90 + r * step;
    for (int c = 0; c < grid.Columns(); ++c) {
      const int a = c * step;
      grid.At(r, c) = pattern({CosineOfDegrees(e) * CosineOfDegrees(a), CosineOfDegrees(e) * SineOfDegrees(a),
                               SineOfDegrees(e)});
    }
  }
  return grid;
}

// A brightness of the world elevation in radians, with the side.
using WorldBrightness = std::function<long double(long double elevation, bool above)>;

struct Reference {
  long double Temperature;  // integral of G T dOmega / integral of G dOmega
  long double GainIntegral;
};

// The integral over world elevation el and azimuth az of the pattern
// pointed at elevation t: 8-point Gauss-Legendre rules on panels of 2
// degrees of azimuth and of elevation, finer towards the horizon on either
// side (where an atmosphere's sky rises fastest), the horizon a panel edge.
Reference WorldIntegral(Pattern pattern, long double t, const WorldBrightness& brightness) {
  static const long double kNodes[8] = {-0.960289856497536231683560868569472990L, -0.796666477413626739591553936475830437L,
                                        -0.525532409916328985817739049189246349L, -0.183434642495649804939476142360183981L,
                                        0.183434642495649804939476142360183981L,  0.525532409916328985817739049189246349L,
                                        0.796666477413626739591553936475830437L,  0.960289856497536231683560868569472990L};
  static const long double kWeights[8] = {0.101228536290376259152531354309962190L, 0.222381034453374470544355994426240884L,
                                          0.313706645877887287337962201986601313L, 0.362683783378361982965150449277195612L,
                                          0.362683783378361982965150449277195612L, 0.313706645877887287337962201986601313L,
                                          0.222381034453374470544355994426240884L, 0.101228536290376259152531354309962190L};
  std::vector<long double> edges = {0.0L, 1e-4L, 1e-3L, 1e-2L, 0.03L, 0.1L, 0.25L, 0.5L, 1.0L, 1.5L};
  for (int e = 2; e <= 90; e += 2) edges.push_back(e);
  const long double sinT = sinl(t * kDegree);
  const long double cosT = cosl(t * kDegree);
  static std::vector<long double> cosAz, sinAz, wAz;
  if (cosAz.empty()) {
    for (int panel = 0; panel < 180; ++panel) {
      for (int j = 0; j < 8; ++j) {
        const long double az = (2.0L * panel + 1.0L + kNodes[j]) * kDegree;
        cosAz.push_back(cosl(az));
        sinAz.push_back(sinl(az));
        wAz.push_back(kWeights[j] * kDegree);  // half of a 2-degree panel
      }
    }
  }
  long double weighted = 0.0L;
  long double total = 0.0L;
  for (int side = 0; side < 2; ++side) {
    const long double sign = side == 0 ? 1.0L : -1.0L;
    for (size_t p = 0; p + 1 < edges.size(); ++p) {
      const long double lo = edges[p] * kDegree;
      const long double hi = edges[p + 1] * kDegree;
      for (int i = 0; i < 8; ++i) {
        const long double el = sign * ((lo + hi) / 2.0L + (hi - lo) / 2.0L * kNodes[i]);
        const long double cosEl = cosl(el);
        const long double sinEl = sinl(el);
        const long double wEl = (hi - lo) / 2.0L * kWeights[i] * cosEl;
        const long double temperature = brightness(el, side == 0);
        long double ring = 0.0L;
        for (size_t j = 0; j < cosAz.size(); ++j) {
          const long double x = cosEl * cosAz[j];
          const Direction d = {x * cosT + sinEl * sinT, cosEl * sinAz[j], sinEl * cosT - x * sinT};
          ring += wAz[j] * pattern(d);
        }
        weighted += wEl * ring * temperature;
        total += wEl * ring;
      }
    }
  }
  return {weighted / total, total};
}

WorldBrightness Uniform(long double sky, long double earth) {
  return [=](long double, bool above) { return above ? sky : earth; };
}

const std::vector<double> kElevations = {0.0, 0.5, 5.0,  10.0, 12.5, 15.0, 20.0, 25.0, 30.0, 35.0, 40.0,
                                         45.0, 50.0, 55.0, 60.0, 65.0, 70.0, 75.0, 80.0, 85.0, 89.5, 90.0};

std::string Where(int step, double t) { return "step " + std::to_string(step) + ", elevation " + std::to_string(t); }

TEST(RefinedIntegration, APatternSymmetricAboutTheHorizontalPlaneGivesTheMeanAtZeroExactly) {
  const Pattern patterns[] = {CosineBeam, NarrowBeam, CrossDipole};
  for (Pattern pattern : patterns) {
    for (int step : {1, 2, 3}) {
      const double zero[] = {0.0};
      const RefinedIntegral integral = IntegrateUniform(Sampled(pattern, step), zero, 200.0L, 1000.0L);
      EXPECT_EQ(integral.Rows[0].PatternTemperature, 600.0L) << Where(step, 0.0);
      const RefinedIntegral odd = IntegrateUniform(Sampled(pattern, step), zero, 15.0L, 290.3L);
      EXPECT_EQ(odd.Rows[0].PatternTemperature, (15.0L + 290.3L) / 2.0L) << Where(step, 0.0);
    }
  }
}

// Raised about its own axis, the dipole sees the same world at every
// elevation; the directions on the horizon at 90 degrees are those of the
// grid's azimuths 90 and 270, whichever way their elevation rounds.
TEST(RefinedIntegration, ADipoleAcrossTheBoresightSeesTheSameAtEveryElevation) {
  for (int step : {1, 2, 3}) {
    const RefinedIntegral integral = IntegrateUniform(Sampled(CrossDipole, step), kElevations, 200.0L, 1000.0L);
    for (const RefinedRow& row : integral.Rows) {
      EXPECT_NEAR(static_cast<double>(row.PatternTemperature), 600.0, 1e-3) << Where(step, row.Elevation);
    }
  }
}

struct BeamCase {
  const char* Name;
  Pattern Beam;
  long double (*Exact)(long double t, long double sky, long double earth);  // nullptr: the world integral
};

// (1 - sin t) / 2 of the cosine beam's power lies below the horizon.
long double CosineBeamTemperature(long double t, long double sky, long double earth) {
  const long double s = sinl(t * kDegree);
  return sky * (1.0L + s) / 2.0L + earth * (1.0L - s) / 2.0L;
}

const BeamCase kBeams[] = {
    {"4 cos", CosineBeam, CosineBeamTemperature},
    {"42 cos^20", NarrowBeam, nullptr},
};

// Within 0.1 % of the integral of the function itself at every elevation
// and step, and the estimate at least the error; both beams have the
// average gain 1.
TEST(RefinedIntegration, BeamsPointedAtAnyElevationMatchTheirIntegral) {
  constexpr long double kSky = 200.0L;
  constexpr long double kEarth = 1000.0L;
  for (const BeamCase& beam : kBeams) {
    std::map<double, long double> exact;
    for (double t : kElevations) {
      exact[t] = beam.Exact ? beam.Exact(t, kSky, kEarth)
                            : WorldIntegral(beam.Beam, t, Uniform(kSky, kEarth)).Temperature;
    }
    for (int step : {1, 2, 3}) {
      const RefinedIntegral integral = IntegrateUniform(Sampled(beam.Beam, step), kElevations, kSky, kEarth);
      EXPECT_NEAR(static_cast<double>(integral.AverageGain), 1.0, 1e-3) << beam.Name << ", step " << step;
      EXPECT_LE(std::fabs(integral.AverageGain - 1.0L), integral.AverageGainError) << beam.Name << ", step " << step;
      for (const RefinedRow& row : integral.Rows) {
        const long double error = std::fabs(row.PatternTemperature - exact[row.Elevation]);
        EXPECT_LT(error / exact[row.Elevation], 1e-3L) << beam.Name << ", " << Where(step, row.Elevation);
        EXPECT_LE(error, row.Error) << beam.Name << ", " << Where(step, row.Elevation);
      }
    }
  }
}

// The brightness path with one temperature on either side is the uniform
// path by other rules: the same values within 1e-7 K, and the same average
// gain.
TEST(RefinedIntegration, AUniformBrightnessIsTheUniformIntegral) {
  const UniformBrightness brightness(200.0L, 1000.0L);
  for (Pattern pattern : {CosineBeam, NarrowBeam, CrossDipole}) {
    for (int step : {1, 3}) {
      const GainGrid grid = Sampled(pattern, step);
      const RefinedIntegral uniform = IntegrateUniform(grid, kElevations, 200.0L, 1000.0L);
      const RefinedIntegral general = IntegrateBrightness(grid, kElevations, brightness);
      EXPECT_NEAR(static_cast<double>(general.AverageGain), static_cast<double>(uniform.AverageGain), 1e-15);
      for (size_t i = 0; i < kElevations.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(general.Rows[i].PatternTemperature),
                    static_cast<double>(uniform.Rows[i].PatternTemperature), 1e-7)
            << Where(step, kElevations[i]);
      }
    }
  }
}

SkyProfile Profile(const std::string& text) { return std::get<SkyProfile>(ParseSkyProfile(text)); }

struct BrightnessCase {
  const char* Name;
  Pattern Beam;
  std::function<long double(long double el, bool above)> World;  // the brightness at world elevation el, radians
  std::function<const ElevationBrightness&()> Model;
  long double Closed;     // the pattern temperature at every elevation, or NaN: the world integral
  long double Tolerance;  // K
};

// A profile and an atmosphere over a round earth (8 K at the zenith, its
// sky rising to about 150 K on the horizon) over a 290 K earth: within a
// thousandth of the earth's temperature, most of them far closer, and the
// estimate at least the error. The cosine beam's edge, which no cubic
// follows, lies on the horizon at 90 degrees; it errs most there.

TEST(RefinedIntegration, BrightnessesOfTheWorldElevationMatchTheirIntegral) {
  static const SkyProfile constant = Profile("-90 290\n90 290\n");
  static const SkyProfile bent = Profile("-90 300\n0 150\n90 10\n");
  static const Atmosphere clear = std::get<Atmosphere>(Atmosphere::Make(8.0L, 290.0L));
  static const ProfileBrightness constantModel(constant);
  static const ProfileBrightness bentModel(bent);
  static const AtmosphereBrightness clearModel(clear);
  const long double tau = clear.ZenithOpacity();
  const long double tm = kMeanRadiatingTemperature;
  const long double tc = kCosmicBackgroundTemperature;
  // The air mass of a spherical shell R / H = 6371 / 8 thick, written here
  // as its own formula.
  const long double a = 6371.0L / 8.0L;
  const auto airMass = [a](long double s) { return sqrtl((a * s) * (a * s) + 2.0L * a + 1.0L) - a * s; };
  const auto clearSky = [&](long double el, bool above) {
    return above ? tm - (tm - tc) * expl(-tau * airMass(sinl(el))) : 290.0L;
  };
  const auto bentSky = [](long double el, bool) {
    const long double degrees = el / kDegree;
    return degrees >= 0 ? 150.0L + (10.0L - 150.0L) * degrees / 90.0L : 150.0L + (300.0L - 150.0L) * -degrees / 90.0L;
  };
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const BrightnessCase cases[] = {
      {"constant profile, narrow beam", NarrowBeam, nullptr, [&]() -> const ElevationBrightness& { return constantModel; },
       290.0L, 1e-12L},
      {"bent profile, isotropic", Isotropic, nullptr, [&]() -> const ElevationBrightness& { return bentModel; },
       (2.0L * 150.0L + (10.0L - 150.0L + 300.0L - 150.0L) * (1.0L - 2.0L / kPiL)) / 2.0L, 1e-6L},
      {"atmosphere, isotropic", Isotropic, clearSky, [&]() -> const ElevationBrightness& { return clearModel; }, nan,
       1e-3L},
      {"bent profile, narrow beam", NarrowBeam, bentSky, [&]() -> const ElevationBrightness& { return bentModel; }, nan,
       1e-3L},
      {"atmosphere, narrow beam", NarrowBeam, clearSky, [&]() -> const ElevationBrightness& { return clearModel; }, nan,
       0.01L},
      {"atmosphere, cosine beam", CosineBeam, clearSky, [&]() -> const ElevationBrightness& { return clearModel; }, nan,
       0.29L},
  };
  const std::vector<double> elevations = {0.0, 0.5, 2.0, 5.0, 12.5, 30.0, 60.0, 89.5, 90.0};
  for (const BrightnessCase& c : cases) {
    std::map<double, long double> exact;
    for (double t : elevations) exact[t] = c.World ? WorldIntegral(c.Beam, t, c.World).Temperature : c.Closed;
    for (int step : {1, 2, 3}) {
      const RefinedIntegral integral = IntegrateBrightness(Sampled(c.Beam, step), elevations, c.Model());
      for (const RefinedRow& row : integral.Rows) {
        const long double error = std::fabs(row.PatternTemperature - exact[row.Elevation]);
        EXPECT_LT(error, c.Tolerance) << c.Name << ", " << Where(step, row.Elevation);
        EXPECT_LE(error, row.Error) << c.Name << ", " << Where(step, row.Elevation);
      }
    }
  }
}

// The integral against a table of the brightness (IntegrateBrightness)
// against the same quadrature asking the brightness itself at every point:
// a few parts in 1e13 of the value and in 1e8 of the estimate (bounded
// here at 1e-11 and 1e-6).
TEST(RefinedIntegration, ATableOfTheBrightnessMovesTheIntegralFarWithinItsEstimate) {
  static const SkyProfile stepped = Profile("-90 300\n-30 250\n-30 200\n0 150\n0 20\n10 15\n10 12\n45 9\n90 8\n");
  static const Atmosphere clear = std::get<Atmosphere>(Atmosphere::Make(8.0L, 290.0L));
  const ProfileBrightness steppedModel(stepped);
  const AtmosphereBrightness clearModel(clear);
  const std::vector<double> elevations = {0.0, 0.5, 2.0, 12.5, 60.0, 89.5, 90.0};
  for (const ElevationBrightness* model : {static_cast<const ElevationBrightness*>(&steppedModel),
                                           static_cast<const ElevationBrightness*>(&clearModel)}) {
    for (const Pattern beam : {NarrowBeam, CosineBeam}) {
      for (const int step : {2, 3}) {
        const GainGrid grid = Sampled(beam, step);
        const RefinedPattern fine(grid, RefinedPattern::Use::Brightness);
        const RefinedIntegral integral = IntegrateBrightness(grid, elevations, *model);
        for (const RefinedRow& row : integral.Rows) {
          const WeightedIntegral sums = fine.BrightnessIntegral(row.Elevation, *model);
          const long double plain = sums.Weighted / sums.Gain;
          const long double moved = std::fabs(row.PatternTemperature - plain);
          EXPECT_LE(moved, 1e-11L * plain) << Where(step, row.Elevation);
          EXPECT_LE(moved, 1e-6L * row.Error) << Where(step, row.Elevation);
        }
      }
    }
  }
}

// The elevations shared among any count of workers give every row's bits
// as one thread gives them, NaN rows included.
TEST(RefinedIntegration, AnyCountOfWorkersGivesTheRowsOfOneThread) {
  static const Atmosphere clear = std::get<Atmosphere>(Atmosphere::Make(8.0L, 290.0L));
  const AtmosphereBrightness clearModel(clear);
  const GainGrid grid = Sampled(NarrowBeam, 3);
  std::vector<double> elevations;
  for (int t = 0; t <= 90; t += 5) elevations.push_back(t);
  elevations.push_back(-1.0);
  elevations.push_back(12.5);
  const RefinedIntegral one = IntegrateBrightness(grid, elevations, clearModel);
  for (const unsigned workers : {0u, 2u, 7u, 19u, 21u, 40u}) {
    const RefinedIntegral shared = IntegrateBrightness(grid, elevations, clearModel, nullptr, workers);
    EXPECT_TRUE(SameBits(shared.AverageGain, one.AverageGain)) << workers;
    EXPECT_TRUE(SameBits(shared.AverageGainError, one.AverageGainError)) << workers;
    ASSERT_EQ(shared.Rows.size(), elevations.size());
    for (size_t i = 0; i < elevations.size(); ++i) {
      EXPECT_EQ(shared.Rows[i].Elevation, elevations[i]);
      EXPECT_TRUE(SameBits(shared.Rows[i].PatternTemperature, one.Rows[i].PatternTemperature)) << workers << ", " << i;
      EXPECT_TRUE(SameBits(shared.Rows[i].Error, one.Rows[i].Error)) << workers << ", " << i;
    }
  }
  EXPECT_TRUE(std::isnan(one.Rows[19].PatternTemperature));
}

// Through the samples, periodic in azimuth and over the poles, and close to
// the sampled function between them: for the dipole on a grid of 3 degrees,
// within a few parts in 1e6 of its peak.
TEST(PatternInterpolation, GoesThroughTheSamplesAndFollowsTheFunction) {
  const GainGrid grid = Sampled(CrossDipole, 3);
  EXPECT_EQ(InterpolatedGain(grid, 30.0L, 60.0L), grid.At(40, 20));
  EXPECT_EQ(InterpolatedGain(grid, -90.0L, 0.0L), grid.At(0, 0));
  EXPECT_EQ(InterpolatedGain(grid, 90.0L, 357.0L), grid.At(60, 119));
  const struct {
    long double E, A;
  } points[] = {{0.5L, 0.5L}, {1.5L, -1.5L}, {88.7L, 10.2L}, {89.9L, 271.0L}, {-89.2L, 133.3L}, {44.4L, 359.9L},
                {-12.3L, 720.5L}};
  for (const auto& p : points) {
    const long double e = p.E * kDegree;
    const long double a = p.A * kDegree;
    const long double exact = CrossDipole({cosl(e) * cosl(a), cosl(e) * sinl(a), sinl(e)});
    EXPECT_NEAR(static_cast<double>(InterpolatedGain(grid, p.E, p.A)), static_cast<double>(exact), 2e-5)
        << p.E << ", " << p.A;
  }
}

// A source's disc about the boresight: for 42 cos^20 theta the integral is
// 2 pi 42 (1 - cos^21 r) / 21, within the cubic's own error about the peak
// (2e-4 on a grid of 3 degrees, 3e-6 on one of 1); for the isotropic
// pattern the disc's solid angle 2 pi (1 - cos r).
TEST(RefinedIntegration, ASmallDiscAboutTheBoresightIsIntegratedOverThePattern) {
  for (int step : {1, 2, 3}) {
    for (long double radius : {0.025L, 0.25L, 0.26L, 1.0L, 2.5L}) {
      const long double r = radius * kDegree;
      const long double beam = 2.0L * kPiL * 42.0L * (1.0L - powl(cosl(r), 21)) / 21.0L;
      const long double disc = 2.0L * kPiL * (1.0L - cosl(r));
      EXPECT_NEAR(static_cast<double>(DiscGainIntegral(Sampled(NarrowBeam, step), radius) / beam), 1.0,
                  step == 1 ? 1e-5 : 5e-4)
          << "step " << step << ", radius " << radius;
      EXPECT_NEAR(static_cast<double>(DiscGainIntegral(Sampled(Isotropic, step), radius) / disc), 1.0, 1e-12)
          << "step " << step << ", radius " << radius;
    }
  }
  EXPECT_TRUE(std::isnan(DiscGainIntegral(GainGrid(), 0.25L)));
}

// A factor known in every direction is taken where the integral takes the
// pattern, never interpolated: the narrow beam as the factor of an
// isotropic table is integrated far closer than its own samples are
// (within 1e-5 of 600 K where the sampled beam errs by up to 3e-5); a
// constant factor scales the average gain and leaves the temperatures, to
// the quadratures' own differences (under a uniform brightness the
// factored points cut only the cells the horizon crosses, some 1e-8 K
// from the band's lines; a profile is tabulated for the plain integral,
// some 1e-9 K).
TEST(RefinedIntegration, AFactorOfTheGainIsTakenExactlyAtEveryPoint) {
  class BeamFactor final : public GainFactor {
   public:
    double At(double x, double y, double z) const override { return static_cast<double>(NarrowBeam({x, y, z})); }
  };
  class Twice final : public GainFactor {
   public:
    double At(double, double, double) const override { return 2.0; }
  };
  const BeamFactor beam;
  const Twice twice;
  const UniformBrightness brightness(200.0L, 1000.0L);
  static const SkyProfile stepped = Profile("-90 300\n-30 250\n0 150\n0 20\n45 9\n90 8\n");
  const ProfileBrightness steppedModel(stepped);
  const std::vector<double> elevations = {0.0, 5.0, 12.5, 45.0, 90.0};
  for (int step : {1, 3}) {
    const RefinedIntegral factored = IntegrateBrightness(Sampled(Isotropic, step), elevations, brightness, &beam);
    EXPECT_NEAR(static_cast<double>(factored.AverageGain), 1.0, 1e-7) << "step " << step;
    for (const RefinedRow& row : factored.Rows) {
      const long double exact = WorldIntegral(NarrowBeam, row.Elevation, Uniform(200.0L, 1000.0L)).Temperature;
      EXPECT_NEAR(static_cast<double>(row.PatternTemperature), static_cast<double>(exact), 1e-5)
          << Where(step, row.Elevation);
    }
    const GainGrid grid = Sampled(CosineBeam, step);
    for (const ElevationBrightness* model : {static_cast<const ElevationBrightness*>(&brightness),
                                             static_cast<const ElevationBrightness*>(&steppedModel)}) {
      const RefinedIntegral plain = IntegrateBrightness(grid, elevations, *model);
      const RefinedIntegral doubled = IntegrateBrightness(grid, elevations, *model, &twice);
      EXPECT_NEAR(static_cast<double>(doubled.AverageGain / plain.AverageGain), 2.0, 1e-9) << "step " << step;
      for (size_t i = 0; i < elevations.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(doubled.Rows[i].PatternTemperature),
                    static_cast<double>(plain.Rows[i].PatternTemperature), 1e-7)
            << Where(step, elevations[i]) << (model == &brightness ? ", uniform" : ", profile");
      }
    }
  }
}

// Elevations outside 0 ... 90 on a grid, any elevation on no grid (a
// table never read) or on a grid of which every other sample makes none.
TEST(RefinedIntegration, AnElevationOutsideTheRangeOrNoGridGivesNaN) {
  const std::vector<double> outside = {-0.5, 90.5, std::numeric_limits<double>::quiet_NaN()};
  const std::vector<double> inside = {0.0, 45.0};
  const UniformBrightness brightness(200.0L, 1000.0L);
  const struct {
    GainGrid Grid;
    const std::vector<double>& Elevations;
  } cases[] = {{Sampled(NarrowBeam, 3), outside}, {GainGrid(), inside}, {GainGrid(36), inside}};
  for (const auto& c : cases) {
    for (const RefinedIntegral& integral : {IntegrateUniform(c.Grid, c.Elevations, 200.0L, 1000.0L),
                                            IntegrateBrightness(c.Grid, c.Elevations, brightness)}) {
      ASSERT_EQ(integral.Rows.size(), c.Elevations.size());
      for (const RefinedRow& row : integral.Rows) {
        EXPECT_TRUE(std::isnan(row.PatternTemperature)) << "step " << c.Grid.Step() << ", " << row.Elevation;
        EXPECT_TRUE(std::isnan(row.Error)) << "step " << c.Grid.Step() << ", " << row.Elevation;
      }
    }
  }
}

class NoProgress final : public ReadingProgress {
 public:
  void SliceStarted(int16_t) override {}
  void StepFound(int16_t) override {}
};

// A lobe in whole hundredths of a dB, symmetric about the horizontal plane.
int SymmetricHundredths(int e, int a) {
  const double forward = std::cos(e * M_PI / 180.0) * std::cos(a * M_PI / 360.0);
  return static_cast<int>(std::lround(100.0 * (10.0 * forward * forward - 6.0))) - (std::abs(e) * 7 + a * 3) % 13;
}

class GainGridCollectorTest : public ScratchFolderTest {};

// The collector keeps every gain of the table as the reader converts it, on
// the grid of the table's step, with the gain sums of every integration;
// the refined integral of what it keeps gives the mean at 0 exactly.
TEST_F(GainGridCollectorTest, KeepsTheTablesGainsOnItsGrid) {
  for (int step : {1, 2, 3}) {
    TableLayout layout = WithStep(step);
    layout.Gain = [](int e, int a) { return SymmetricHundredths(e, a) / 100.0; };
    const std::string path = (directory_ / ("step" + std::to_string(step) + ".txt")).string();
    WriteLines(path, TableLines(layout));
    TokenFile file;
    ASSERT_TRUE(file.Open(path));
    PatternSums sums;
    ResetSums(sums);
    GainGridCollector collector;
    NoProgress progress;
    EXPECT_FALSE(ReadFarFieldTable(file, sums, collector, progress).has_value());
    file.Close();
    const GainGrid& grid = collector.Grid();
    ASSERT_EQ(grid.Step(), step);
    ASSERT_EQ(grid.Rows(), 180 / step + 1);
    ASSERT_EQ(grid.Columns(), 360 / step);
    long double largest = 0.0L;
    for (int r = 0; r < grid.Rows(); ++r) {
      for (int c = 0; c < grid.Columns(); ++c) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", SymmetricHundredths(-90 + r * step, c * step) / 100.0);
        const long double expected = FromDecibels(std::strtold(text, nullptr));
        EXPECT_EQ(grid.At(r, c), expected) << "step " << step << ", row " << r << ", column " << c;
        largest = std::max(largest, expected);
      }
    }
    EXPECT_EQ(sums.MaxGain, largest);
    EXPECT_EQ(sums.BoresightGain, grid.At(90 / step, 0));
    const double zero[] = {0.0};
    EXPECT_EQ(IntegrateUniform(grid, zero, 200.0L, 1000.0L).Rows[0].PatternTemperature, 600.0L) << "step " << step;
  }
}

}  // namespace
}  // namespace velk::testing
