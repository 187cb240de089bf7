// The table of a brightness of the world elevation against the brightness
// itself: close everywhere, exact on the horizon, at the poles and wherever
// the table leaves the brightness to answer.
#include "sky/tabulated_brightness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>

#include "sky/atmosphere.h"
#include "sky/sky_profile.h"
#include "tests/support/same_bits.h"

namespace velk::testing {
namespace {

SkyProfile Profile(const std::string& text) { return std::get<SkyProfile>(ParseSkyProfile(text)); }

Atmosphere MadeAtmosphere(long double zenith, long double background = kCosmicBackgroundTemperature) {
  return std::get<Atmosphere>(Atmosphere::Make(zenith, 290.0L, background));
}

// Every sine k / 2^17 of each side and the odd sines between them, and the
// sines next to the horizon and the poles.
void ForEverySine(const std::function<void(long double)>& check) {
  constexpr int kCount = 1 << 17;
  for (int k = -kCount + 1; k < kCount; ++k) {
    check(static_cast<long double>(k) / kCount);
    check((static_cast<long double>(k) + 0.37L) / kCount);
  }
  for (long double s = 1e-3L; s > 1e-30L; s /= 7.0L) {
    for (const long double sine : {s, -s, 1.0L - s, s - 1.0L}) check(sine);
  }
}

struct Case {
  const char* Name;
  std::function<const ElevationBrightness&()> Model;
  int FewestAsked;  // intervals of both sides left to the brightness, at least
  int MostAsked;    // and at most
};

TEST(TabulatedBrightnessTest, AgreesWithTheBrightnessEverywhere) {
  static const Atmosphere clear = MadeAtmosphere(8.0L);
  static const Atmosphere cloudy = MadeAtmosphere(150.0L);
  static const Atmosphere galactic = MadeAtmosphere(2500.0L, 3000.0L);
  static const SkyProfile bent = Profile("-90 300\n0 150\n90 10\n");
  static const SkyProfile stepped = Profile("-90 300\n-30 250\n-30 200\n0 150\n0 20\n10 15\n10 12\n45 9\n90 8\n");
  static const AtmosphereBrightness clearModel(clear);
  static const AtmosphereBrightness cloudyModel(cloudy);
  static const AtmosphereBrightness galacticModel(galactic);
  static const ProfileBrightness bentModel(bent);
  static const ProfileBrightness steppedModel(stepped);
  static const UniformBrightness uniformModel(200.0L, 1000.0L);
  // A uniform sky and an atmosphere's earth are tabulated exactly; a
  // profile's arc sine steepens towards either pole, where the brightness
  // itself answers; a step or corner inside an interval leaves that one to
  // the brightness.
  const Case cases[] = {
      {"uniform", [&]() -> const ElevationBrightness& { return uniformModel; }, 0, 0},
      {"atmosphere of 8 K", [&]() -> const ElevationBrightness& { return clearModel; }, 0, 0},
      {"atmosphere of 150 K", [&]() -> const ElevationBrightness& { return cloudyModel; }, 0, 64},
      {"atmosphere before a warmer galaxy", [&]() -> const ElevationBrightness& { return galacticModel; }, 0, 64},
      {"bent profile", [&]() -> const ElevationBrightness& { return bentModel; }, 2, 200},
      {"stepped profile", [&]() -> const ElevationBrightness& { return steppedModel; }, 5, 200},
  };
  const DefaultFloatingPointEnvironment environment;
  for (const Case& c : cases) {
    const ElevationBrightness& exact = c.Model();
    const TabulatedBrightness table(exact);
    const int asked = table.SkyIntervalsAsked() + table.EarthIntervalsAsked();
    EXPECT_GE(asked, c.FewestAsked) << c.Name;
    EXPECT_LE(asked, c.MostAsked) << c.Name;
    double worst = 0.0;
    ForEverySine([&](long double s) {
      const long double sky = exact.Sky(s);
      const long double earth = exact.Earth(s);
      worst = std::max(worst, static_cast<double>(std::fabs(table.Sky(s) - sky) / sky));
      worst = std::max(worst, static_cast<double>(std::fabs(table.Earth(s) - earth) / earth));
    });
    EXPECT_LT(worst, 1e-10) << c.Name;
    // Each side's limit on the horizon and beyond it, and the poles, as
    // the brightness gives them.
    for (const long double s : {0.0L, -0.0L, -1e-300L, -0.5L, -1.0L}) {
      EXPECT_TRUE(SameBits(table.Sky(s), exact.Sky(s))) << c.Name << ", sky at " << s;
      EXPECT_TRUE(SameBits(table.Earth(-s), exact.Earth(-s))) << c.Name << ", earth at " << -s;
    }
    EXPECT_TRUE(SameBits(table.Sky(1.0L), exact.Sky(1.0L))) << c.Name;
    EXPECT_TRUE(SameBits(table.Earth(-1.0L), exact.Earth(-1.0L))) << c.Name;
  }
}

TEST(TabulatedBrightnessTest, StepsAndCornersAreTheBrightnessOwn) {
  // Steps at -30 and 10 degrees and a corner at 45: either side of each,
  // to the last bit, the profile's own value.
  static const SkyProfile stepped = Profile("-90 300\n-30 250\n-30 200\n0 150\n0 20\n10 15\n10 12\n45 9\n90 8\n");
  const ProfileBrightness exact(stepped);
  const DefaultFloatingPointEnvironment environment;
  const TabulatedBrightness table(exact);
  for (const long double degrees : {-30.0L, 10.0L, 45.0L}) {
    const long double s = std::sin(degrees * 3.14159265358979323846264338327950288L / 180.0L);
    for (const long double sine : {s * (1.0L - 1e-12L), s, s * (1.0L + 1e-12L)}) {
      if (sine > 0.0L) {
        EXPECT_TRUE(SameBits(table.Sky(sine), exact.Sky(sine))) << degrees << ", " << sine;
      } else {
        EXPECT_TRUE(SameBits(table.Earth(sine), exact.Earth(sine))) << degrees << ", " << sine;
      }
    }
  }
  // NaN passes to the brightness.
  const long double nan = std::nanl("");
  EXPECT_TRUE(std::isnan(table.Sky(nan)));
  EXPECT_TRUE(std::isnan(table.Earth(nan)));
}

}  // namespace
}  // namespace velk::testing
