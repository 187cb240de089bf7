// The making of the table of cubics of a brightness of the world elevation,
// each interval checked against the brightness itself.
#include "sky/tabulated_brightness.h"

#include <cmath>
#include <functional>

namespace velk {

namespace {

using Side = std::function<long double(long double)>;

// The cubics of one side, f(m) at the magnitude m = |s| of the sine; counts
// the intervals left to f.
template <typename Cubic>
std::vector<Cubic> MakeCubics(const Side& f, int& asked) {
  constexpr int n = TabulatedBrightness::kIntervals;
  std::vector<Cubic> cubics(n);
  const long double width = 1.0L / n;
  long double start = f(0.0L);
  for (int i = 0; i < n; ++i) {
    const long double base = static_cast<long double>(i) * width;
    const long double f0 = start;
    const long double f1 = f(base + width / 3.0L);
    const long double f2 = f(base + width * 2.0L / 3.0L);
    const long double f3 = f(static_cast<long double>(i + 1) * width);
    start = f3;
    // Newton's forward differences in thirds of the interval, as powers of
    // the fraction t: with u = 3 t,
    //   f0 + u d1 + u (u - 1) / 2 d2 + u (u - 1) (u - 2) / 6 d3.
    const long double d1 = f1 - f0;
    const long double d2 = f2 - 2.0L * f1 + f0;
    const long double d3 = f3 - 3.0L * f2 + 3.0L * f1 - f0;
    const Cubic cubic = {static_cast<double>(f0), static_cast<double>(3.0L * d1 - 1.5L * d2 + d3),
                         static_cast<double>(4.5L * d2 - 4.5L * d3), static_cast<double>(4.5L * d3)};
    bool kept = std::isfinite(cubic.C0) && std::isfinite(cubic.C1) && std::isfinite(cubic.C2) &&
                std::isfinite(cubic.C3);
    for (const long double t : {0.125L, 0.5L, 0.875L}) {
      if (!kept) break;
      const long double exact = f(base + t * width);
      const double u = static_cast<double>(t);
      const long double looked = cubic.C0 + u * (cubic.C1 + u * (cubic.C2 + u * cubic.C3));
      kept = std::fabs(looked - exact) <= TabulatedBrightness::kTolerance * std::fabs(exact);
    }
    if (kept) {
      cubics[i] = cubic;
    } else {
      cubics[i] = {std::nan(""), 0.0, 0.0, 0.0};
      ++asked;
    }
  }
  return cubics;
}

}  // namespace

TabulatedBrightness::TabulatedBrightness(const ElevationBrightness& brightness)
    : brightness_(brightness),
      skyOnHorizon_(brightness.Sky(0.0L)),
      earthOnHorizon_(brightness.Earth(0.0L)),
      sky_(MakeCubics<Cubic>([&brightness](long double m) { return brightness.Sky(m); }, skyAsked_)),
      earth_(MakeCubics<Cubic>([&brightness](long double m) { return brightness.Earth(-m); }, earthAsked_)) {}

}  // namespace velk
