// A brightness that depends on the world elevation of a direction alone, as
// an integration over the sphere asks for it: the sky above the horizon and
// the earth below it asked apart, so that the side of a direction is the one
// the integration's geometry put it on, never the sign of a rounded sine.
#pragma once

#include <algorithm>
#include <cmath>

#include "elementary/angles.h"
#include "sky/atmosphere.h"
#include "sky/sky_profile.h"

namespace velk {

class ElevationBrightness {
 public:
  virtual ~ElevationBrightness() = default;
  // The temperature, K, of a direction whose world elevation has the sine
  // s: Sky for a direction above the horizon (its limit from above at
  // s <= 0), Earth for one below it (its limit from below at s >= 0).
  virtual long double Sky(long double sine) const = 0;
  virtual long double Earth(long double sine) const = 0;
  // One temperature on either side: nothing changes near the horizon but
  // the side.
  virtual bool Uniform() const { return false; }
};

// One temperature above the horizon and one below it.
class UniformBrightness final : public ElevationBrightness {
 public:
  UniformBrightness(long double sky, long double earth) : sky_(sky), earth_(earth) {}
  long double Sky(long double) const override { return sky_; }
  long double Earth(long double) const override { return earth_; }
  bool Uniform() const override { return true; }

 private:
  long double sky_;
  long double earth_;
};

// A profile at the elevation asin(s) in degrees; kept by reference.
class ProfileBrightness final : public ElevationBrightness {
 public:
  explicit ProfileBrightness(const SkyProfile& profile) : profile_(profile) {}
  long double Sky(long double sine) const override { return profile_.Temperature(Degrees(std::max(sine, 0.0L))); }
  long double Earth(long double sine) const override {
    return profile_.Temperature(Degrees(std::min(sine, 0.0L)));
  }

 private:
  static long double Degrees(long double sine) {
    // asin s = atan(s / sqrt(1 - s^2)) by the program's own arc tangent,
    // the same bits under every C library (sqrt is exact everywhere).
    const long double s = std::clamp(sine, -1.0L, 1.0L);
    const long double c = std::sqrt((1.0L - s) * (1.0L + s));
    const long double radians = c == 0.0L ? (s > 0.0L ? kPi / 2.0L : -kPi / 2.0L) : ArcTangent(s / c);
    return radians * (180.0L / 3.14159265358979323846264338327950288L);
  }
  const SkyProfile& profile_;
};

// An atmosphere's sky, on the horizon itself its limit from above, over
// its earth; kept by reference.
class AtmosphereBrightness final : public ElevationBrightness {
 public:
  explicit AtmosphereBrightness(const Atmosphere& atmosphere) : atmosphere_(atmosphere) {}
  long double Sky(long double sine) const override { return atmosphere_.SkyAtSine(std::max(sine, 0.0L)); }
  long double Earth(long double) const override { return atmosphere_.EarthTemperature(); }

 private:
  const Atmosphere& atmosphere_;
};

}  // namespace velk
