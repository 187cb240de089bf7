// An array of equal copies of one antenna, fed equally and in phase, by
// pattern multiplication: its gain in the direction u is
//   G_arr(u) = C G(u) AF(u),  AF(u) = |sum_n exp(j k r_n . u)|^2,
// with G the copy's gain, r_n the copies' places and C the constant that
// gives the array the average gain of its copy times the feed's efficiency.
// The coupling between the copies is neglected, which holds for copies as
// far apart as their own length and more.
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "analysis/gain_grid.h"
#include "analysis/refined_integration.h"
#include "sky/elevation_brightness.h"

namespace velk {

// Copies side by side along y (across the boresight, towards azimuth 90)
// and above each other along z, the array centred on the origin.
struct ArrayLayout {
  int Across = 1;
  int Up = 1;

  bool operator==(const ArrayLayout&) const = default;
};

// The distances between neighbours, in wavelengths.
struct ArraySpacing {
  double Across = 0.0;
  double Up = 0.0;

  bool operator==(const ArraySpacing&) const = default;
};

// The rectangular grid's factor, the product of a row's and a column's:
//   AF(y, z) = R_H(k d_h y) R_V(k d_v z),
//   R_N(x) = |sum_{m<N} e^{jmx}|^2 = sin^2(N x / 2) / sin^2(x / 2)
//          = N + 2 sum_{p=1}^{N-1} (N - p) cos(p x),
// taken in the last form, a polynomial in cos x, which has no 0 / 0 at the
// grating lobes (where it is N^2) and is never below 0. The integral asks
// for a row of points of one elevation after another, so the column's
// factor of the last z is kept: a factor is for one thread at a time.
class ArrayFactor final : public GainFactor {
 public:
  ArrayFactor(ArrayLayout layout, ArraySpacing spacing) : layout_(layout), spacing_(spacing) {}
  double At(double x, double y, double z) const override;
  // R_H is a polynomial in cos(k d_h y), R_V in cos(k d_v z).
  bool EvenAcross() const override { return true; }
  bool EvenUp() const override { return true; }
  // Two directions at a time, the same bits as At; of one height, R_V once.
  void AtEach(size_t n, const double* x, const double* y, const double* z, double* out) const override;
  void AtHeight(size_t n, const double* x, const double* y, double z, double* out) const override;

  // R_N(2 pi d s) for N copies d wavelengths apart, s the direction's
  // cosine along their line.
  static double Row(int copies, double spacing, double s);

 private:
  ArrayLayout layout_;
  ArraySpacing spacing_;
  mutable double lastZ_ = std::numeric_limits<double>::quiet_NaN();
  mutable double upFactor_ = 1.0;  // the column's factor at lastZ_
};

// The largest spacing across and the largest up among the spacings.
ArraySpacing LargestSpacing(std::span<const ArraySpacing> spacings);

// The parts each cell of a table of the step is cut into so that the
// factor of every spacing up to the largest changes by at most half a
// period within a part: the fastest term, cos((N - 1) x), runs through
// (N - 1) d periods as the direction's cosine goes from 0 to 1.
int ArrayParts(const ArrayLayout& layout, const ArraySpacing& largest, int step);
// Whether those parts are all that half a period asks for: beyond them the
// integral of a wider array is only approximate.
bool ArrayResolved(const ArrayLayout& layout, const ArraySpacing& largest, int step);

// The strongest side lobe of G AF: the largest local maximum outside the
// main lobe (the boresight's, bounded by the first minima around it),
// relative to the boresight's maximum, with its direction (degrees of
// pattern elevation and azimuth, -180 < azimuth <= 180). None when the
// pattern has no other maximum.
struct SideLobe {
  bool Found = false;
  long double Decibels = 0.0L;
  double Elevation = 0.0;
  double Azimuth = 0.0;
};

// What the refined integral gives of one spacing: the integrals of G AF
// (AverageGain is the average of G AF over the sphere, before C), the
// maximum of G AF (at the boresight) and the side lobe.
struct ArrayIntegral {
  RefinedIntegral Integral;
  long double FactoredMaximum;
  SideLobe Lobe;
};

// A sweep: the copy's own average gain (AverageGainOf, the same bits as
// IntegrateUniform's) and every spacing's integrals.
struct ArraySweep {
  RefinedIntegral Element;
  std::vector<ArrayIntegral> Spacings;
};

// Every spacing against the brightness at every elevation, the gains at the
// integral's points interpolated once and the spacings spread over the
// workers (the same bits for any count). The grid's step must allow the
// estimate (IntegrateBrightness); otherwise every value is NaN.
ArraySweep IntegrateArray(const GainGrid& grid, std::span<const double> elevations,
                          const ElevationBrightness& brightness, const ArrayLayout& layout,
                          std::span<const ArraySpacing> spacings, unsigned workers);

// The array's gains on the table's grid, C G AF at each of its directions.
GainGrid ArrayGains(const GainGrid& grid, const ArrayLayout& layout, const ArraySpacing& spacing, long double scale);

}  // namespace velk
