// The refined integral. Whole cells are integrated once per grid; for each
// antenna elevation the integral over the sky (and over the earth) becomes
// one integral along the horizon: at every azimuth a, the integral of
// G cos e from the horizon's elevation E(a) up to the pole is the sum of the
// whole cells above E(a), made once, less the part of E(a)'s own cell below
// it. That line integral is taken by Gauss-Legendre rules on pieces of the
// horizon inside which it crosses no grid line, where the integrand is smooth.
#include "analysis/refined_integration.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

#include "analysis/pattern_interpolation.h"
#include "elementary/angles.h"
#include "elementary/degree_trig.h"
#include "elementary/double_arc_tangent.h"
#include "elementary/elementary.h"
#include "elementary/worker_parts.h"
#include "sky/tabulated_brightness.h"

namespace velk {

namespace {

// The horizon crosses at most every row once within a column of cells.
constexpr int kMostPieces = 180 + 3;

// A brightness of the world elevation may change fastest next to the
// horizon (an atmosphere's sky rises to Tm within its opacity's arc sine of
// it): the cells within kBand degrees of the horizon are integrated along
// lines cut at distances from the horizon halving from kBand kGrading
// times, down to 0.03 degree.
constexpr double kBand = 4.0;
constexpr int kGrading = 8;
constexpr int kMostEdges = 182 + 1 + 2 * kGrading;
constexpr double kNearSine = 0.0697564737441253008;  // sin 4 degrees
constexpr int kNearParts = 4;

constexpr long double kRadiansPerDegree = kPi / 180.0L;
constexpr double kDoubleRadiansPerDegree = static_cast<double>(kRadiansPerDegree);
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

// The trigonometry of the integral by the program's own functions (the
// extended kernels, rounded once where a double is asked for, and the double
// arc tangent of the loops): the C libraries' sin, cos and atan2 differ in
// their last bits from one system to another, and the results must be the
// same bytes everywhere. Every caller has reduced its angle to 0 ... pi/4
// (up to the rounding of 45 degrees in radians), where the kernels need no
// reduction of their own.
template <typename Real>
Real OwnSine(Real x) {
  return static_cast<Real>(SineKernel(static_cast<long double>(x)));
}
template <typename Real>
Real OwnCosine(Real x) {
  return static_cast<Real>(CosineKernel(static_cast<long double>(x)));
}
// atan2(y, x) for x >= 0, as the horizon's elevation needs it.
double OwnArcTangent2(double y, double x) {
  constexpr double kHalfPi = 1.57079632679489661923;
  if (x == 0.0) return y > 0.0 ? kHalfPi : (y < 0.0 ? -kHalfPi : 0.0);
  return DoubleArcTangent(y / x);
}
// acos(c) = atan(sqrt(1 - c^2) / c), from 0 to pi; sqrt is exact everywhere.
long double OwnArcCosine(double c) {
  const long double c2 = static_cast<long double>(c);
  const long double s = std::sqrt((1.0L - c2) * (1.0L + c2));
  if (c2 == 0.0L) return kPi / 2.0L;
  const long double a = ArcTangent(s / c2);
  return c2 > 0.0L ? a : a + kPi;
}
constexpr long double kFourPi = 4.0L * kPi;
constexpr long double kNotANumber = std::numeric_limits<long double>::quiet_NaN();

// Gauss-Legendre rules on [-1, 1]: nodes and weights, in pairs +-x.
template <int kCount>
struct GaussRule {
  std::array<long double, kCount> Nodes;
  std::array<long double, kCount> Weights;
};
constexpr GaussRule<3> kGauss3 = {{-0.774596669241483377035853079956479922L, 0.0L, 0.774596669241483377035853079956479922L},
                                  {5.0L / 9.0L, 8.0L / 9.0L, 5.0L / 9.0L}};
constexpr GaussRule<4> kGauss4 = {
    {-0.861136311594052575223946488892809505L, -0.339981043584856264802665759103244687L,
     0.339981043584856264802665759103244687L, 0.861136311594052575223946488892809505L},
    {0.347854845137453857373063949221999407L, 0.652145154862546142626936050778000593L,
     0.652145154862546142626936050778000593L, 0.347854845137453857373063949221999407L}};
constexpr GaussRule<8> kGauss8 = {
    {-0.960289856497536231683560868569472990L, -0.796666477413626739591553936475830437L,
     -0.525532409916328985817739049189246349L, -0.183434642495649804939476142360183981L,
     0.183434642495649804939476142360183981L, 0.525532409916328985817739049189246349L,
     0.796666477413626739591553936475830437L, 0.960289856497536231683560868569472990L},
    {0.101228536290376259152531354309962190L, 0.222381034453374470544355994426240884L,
     0.313706645877887287337962201986601313L, 0.362683783378361982965150449277195612L,
     0.362683783378361982965150449277195612L, 0.313706645877887287337962201986601313L,
     0.222381034453374470544355994426240884L, 0.101228536290376259152531354309962190L}};

// The sine and cosine of a small angle x radians (|x| <= 6 degrees) by their
// series, whose first omitted terms are below 2^-64 of the value there; the
// divisions are products by the reciprocals, which the x87 unit makes many
// times faster.
struct SineCosine {
  long double Sine;
  long double Cosine;
};
template <typename Real>
struct SineCosineOf {
  Real Sine;
  Real Cosine;
};
template <typename Real>
[[gnu::always_inline]] inline SineCosineOf<Real> SmallAngle(Real x) {
  constexpr Real k1 = 1.0L / 2.0L, k2 = 1.0L / 12.0L, k3 = 1.0L / 30.0L, k4 = 1.0L / 56.0L, k5 = 1.0L / 90.0L;
  constexpr Real s1 = 1.0L / 6.0L, s2 = 1.0L / 20.0L, s3 = 1.0L / 42.0L, s4 = 1.0L / 72.0L, s5 = 1.0L / 110.0L;
  const Real x2 = x * x;
  if constexpr (sizeof(Real) == sizeof(double)) {
    // A double needs the terms up to x^8 and x^9 only.
    return {x * (1 - x2 * s1 * (1 - x2 * s2 * (1 - x2 * s3 * (1 - x2 * s4)))),
            1 - x2 * k1 * (1 - x2 * k2 * (1 - x2 * k3 * (1 - x2 * k4)))};
  }
  return {x * (1 - x2 * s1 * (1 - x2 * s2 * (1 - x2 * s3 * (1 - x2 * s4 * (1 - x2 * s5))))),
          1 - x2 * k1 * (1 - x2 * k2 * (1 - x2 * k3 * (1 - x2 * k4 * (1 - x2 * k5))))};
}

// The sine and cosine of the whole degree d plus the small angle x radians:
// the whole degree from the exact table.
SineCosine NearWholeDegree(int d, long double x) {
  const DegreeTrig& trig = DegreeTrig::Get();
  const SineCosineOf<long double> small = SmallAngle(x);
  const long double sinD = trig.Sine(d);
  const long double cosD = trig.Cosine(d);
  return {sinD * small.Cosine + cosD * small.Sine, cosD * small.Cosine - sinD * small.Sine};
}

// The cosine of a in degrees, 0 <= a <= 360, reduced exactly to 0 ... 45
// first: the quarter turns give exact zeros, so that the raised antenna's
// horizon through the poles lies on the grid's azimuths 90 and 270.
template <typename Real>
Real CosineOfDegrees(Real a) {
  constexpr Real kPerDegree = static_cast<Real>(kRadiansPerDegree);
  // The cosine is even, and the kernels take no negative angle.
  if (a < 0) a = -a;
  if (a > 180) a = 360 - a;
  if (a < 0) a = -a;
  if (a > 90) return -CosineOfDegrees<Real>(180 - a);
  if (a > 45) return OwnSine<Real>((90 - a) * kPerDegree);
  return OwnCosine<Real>(a * kPerDegree);
}

// The sine of a in degrees, 0 <= a <= 360, by the same reductions.
template <typename Real>
Real SineOfDegrees(Real a) {
  const Real fromQuarter = a - 90;  // exact
  return CosineOfDegrees<Real>(fromQuarter < 0 ? -fromQuarter : fromQuarter);
}

// The place of the p-th point across a cell of `parts` parts, 3 Gauss
// points in each, as a fraction of the cell; one part is the plain rule.
long double PartNode(int p, int parts) {
  if (parts == 1) return (1.0L + kGauss3.Nodes[p]) / 2.0L;
  return (p / 3 + (1.0L + kGauss3.Nodes[p % 3]) / 2.0L) / parts;
}

// The ends of the sub-th of `parts` equal pieces of from ... to, the ends
// themselves exact.
struct Piece {
  double From;
  double To;
};
Piece PartOf(double from, double to, int sub, int parts) {
  return {sub == 0 ? from : from + (to - from) * sub / parts, sub + 1 == parts ? to : from + (to - from) * (sub + 1) / parts};
}

// The sine and cosine of the antenna elevation t, 0 <= t <= 90, exact at
// both ends.
SineCosine TiltOf(long double t) {
  t = std::clamp(t, 0.0L, 90.0L);
  if (t > 45.0L) {
    const long double rest = (90.0L - t) * kRadiansPerDegree;
    return {OwnCosine(rest), OwnSine(rest)};
  }
  return {OwnSine(t * kRadiansPerDegree), OwnCosine(t * kRadiansPerDegree)};
}

// The pattern elevation of the horizon at azimuth a, degrees: the e with
// sin e cos t + cos e cos a sin t = 0 between -90 and 90. It falls from
// -t at a = 0 to t at a = 180 and back, monotonic on either half.
// In doubles, which place the horizon to 1e-14 degree, far finer than the
// interpolation's own error, at a fraction of the extended functions' time.
long double HorizonAt(const SineCosine& tilt, long double azimuth) {
  const double cosA = CosineOfDegrees(static_cast<double>(azimuth));
  return OwnArcTangent2(-cosA * static_cast<double>(tilt.Sine), static_cast<double>(tilt.Cosine)) * kDegreesPerRadian;
}

// The pieces of the column of cells from azimuth a0 to a0 + step inside which
// the horizon crosses no row of the grid: a0, the azimuths where it crosses
// the rows strictly between its elevations at the two ends (cos a =
// -tan e cos t / sin t), in order, and a0 + step. The column lies in one
// half of the turn, where the horizon is monotonic. The count of azimuths.
int HorizonPieces(const SineCosine& tilt, int a0, int step, long double e0, long double e1, long double* azimuths) {
  const DegreeTrig& trig = DegreeTrig::Get();
  const long double low = std::min(e0, e1);
  const long double high = std::max(e0, e1);
  int count = 0;
  azimuths[count++] = a0;
  if (!(low <= high)) {  // NaN
    azimuths[count++] = a0 + step;
    return count;
  }
  // Rows at -90 + r step strictly between low and high.
  for (int e = -90 + step * static_cast<int>(std::floor((low + 90.0L) / step)); e <= 90; e += step) {
    if (!(e > low)) continue;
    if (!(e < high)) break;
    const long double c = -(trig.Sine(e) * tilt.Cosine) / (trig.Cosine(e) * tilt.Sine);
    long double a = OwnArcCosine(std::clamp(static_cast<double>(c), -1.0, 1.0)) * (180.0 / 3.14159265358979323846);
    if (a0 >= 180) a = 360.0L - a;
    azimuths[count++] = std::clamp(a, static_cast<long double>(a0), static_cast<long double>(a0 + step));
  }
  azimuths[count++] = a0 + step;
  std::sort(azimuths + 1, azimuths + count - 1);
  return count;
}

// The cubic's four samples along the elevation on a line of azimuth, from
// the four columns' samples about it (samples[n][r], n the column, r the
// row) and the azimuth's weights, for the cell k.
std::array<double, 4> LineStencil(const std::array<double, 4>& wa, const double* const* samples, int k) {
  std::array<double, 4> stencil = {0.0, 0.0, 0.0, 0.0};
  for (int m = 0; m < 4; ++m) {
    for (int n = 0; n < 4; ++n) stencil[m] += wa[n] * samples[n][k - 1 + m];
  }
  return stencil;
}

// The point u of a cell's height (radians) up a line of azimuth from the
// cell's foot: the gain interpolated there, and its elevation's sine and
// cosine.
struct LinePoint {
  double Gain;
  double SinE;
  double CosE;
};
[[gnu::always_inline]] inline LinePoint PointOnLine(const std::array<double, 4>& stencil, double u, double sinFoot,
                                                   double cosFoot, double cellHeight) {
  const std::array<double, 4> we = CubicWeights(u);
  const double g = (we[0] * stencil[0] + we[3] * stencil[3]) + (we[1] * stencil[1] + we[2] * stencil[2]);
  const SineCosineOf<double> small = SmallAngle(u * cellHeight);
  return {g, sinFoot * small.Cosine + cosFoot * small.Sine, cosFoot * small.Cosine - sinFoot * small.Sine};
}

// A point a sweep of factors keeps: its direction, its weight and the
// weight times the brightness there.
void RecordPoint(ElevationPoints& points, double x, double y, double z, double weight, double brightness) {
  points.X.push_back(x);
  points.Y.push_back(y);
  points.Z.push_back(z);
  points.Weight.push_back(weight);
  points.Weighted.push_back(weight * brightness);
}

}  // namespace

RefinedPattern::RefinedPattern(GainGrid grid, Use use, int parts, unsigned workers)
    : grid_(std::move(grid)), parts_(std::max(parts, 1)) {
  const int step = grid_.Step();
  const int rows = grid_.Rows();
  const int cells = rows - 1;
  const int columns = grid_.Columns();
  assert(step > 0 && 180 % step == 0);

  // The integral over each row of cells of every cubic weight times cos e
  // (radians), by an 8-point rule, exact to the last bits for a cubic times
  // a cosine over a few degrees. Made for the northern cells and mirrored,
  // so that mirrored cells get exactly mirrored weights.
  cellWeights_.assign(static_cast<size_t>(cells) * 4, 0.0L);
  const long double half = step * kRadiansPerDegree / 2.0L;
  for (int k = cells - 1; k >= 0; --k) {
    const int mirror = cells - 1 - k;
    long double* weights = &cellWeights_[static_cast<size_t>(k) * 4];
    if (mirror > k) {
      const long double* north = &cellWeights_[static_cast<size_t>(mirror) * 4];
      for (int m = 0; m < 4; ++m) weights[m] = north[3 - m];
      continue;
    }
    const int e0 = -90 + k * step;
    for (int q = 0; q < 8; ++q) {
      const long double u = (1.0L + kGauss8.Nodes[q]) / 2.0L;
      const long double cosE = NearWholeDegree(e0, u * step * kRadiansPerDegree).Cosine;
      const std::array<long double, 4> w = CubicWeights(u);
      for (int m = 0; m < 4; ++m) weights[m] += kGauss8.Weights[q] * half * w[m] * cosE;
    }
    if (mirror == k) {
      weights[3] = weights[0];
      weights[2] = weights[1];
    }
  }

  padded_.resize(static_cast<size_t>(columns) * (rows + 2));

  // Each column's row sums from either pole, the two outer terms and the two
  // inner ones paired, so that a pattern symmetric about its horizontal
  // plane gives the same sums from the south as from the north.
  fromSouth_.assign(static_cast<size_t>(columns) * rows, 0.0L);
  fromNorth_.assign(static_cast<size_t>(columns) * rows, 0.0L);
  std::vector<long double> cellIntegrals(cells);
  long double total = 0.0L;
  std::vector<long double> extended(rows + 2);  // the column's samples, row r at r + 1
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) extended[r + 1] = grid_.At(r, c);
    extended[0] = grid_.Continued(-1, c);
    extended[rows + 1] = grid_.Continued(rows, c);
    for (int r = 0; r < rows + 2; ++r) padded_[static_cast<size_t>(c) * (rows + 2) + r] = static_cast<double>(extended[r]);
    for (int k = 0; k < cells; ++k) {
      const long double* w = &cellWeights_[static_cast<size_t>(k) * 4];
      const long double* g = &extended[k];  // rows k - 1 ... k + 2
      cellIntegrals[k] = (w[0] * g[0] + w[3] * g[3]) + (w[1] * g[1] + w[2] * g[2]);
    }
    double* south = &fromSouth_[static_cast<size_t>(c) * rows];
    double* north = &fromNorth_[static_cast<size_t>(c) * rows];
    long double fromBelow = 0.0L;
    long double fromAbove = 0.0L;
    for (int r = 0; r < cells; ++r) {
      fromBelow += cellIntegrals[r];
      south[r + 1] = static_cast<double>(fromBelow);
    }
    for (int r = cells; r > 0; --r) {
      fromAbove += cellIntegrals[r - 1];
      north[r - 1] = static_cast<double>(fromAbove);
    }
    total += fromBelow;
  }
  // Periodic in azimuth, each column's cubic weights integrate to one step.
  gainIntegral_ = total * (step * kRadiansPerDegree);
  if (use == Use::Brightness) MakeCellPoints(workers);
}

// The work at each point of the horizon in doubles: the part of one cell
// it adds is a small share of the sums, which are extended, and a double
// kept in a register costs none of the stores and loads of an extended real.
SkyAndEarth RefinedPattern::Split(long double elevation) const {
  const SineCosine tilt = TiltOf(elevation);
  const DegreeTrig& trig = DegreeTrig::Get();
  const int step = grid_.Step();
  const int rows = grid_.Rows();
  const int cells = rows - 1;
  const int columns = grid_.Columns();
  const double cellHeight = static_cast<double>(step * kRadiansPerDegree);
  const double inverseStep = 1.0 / step;
  const double sinT = static_cast<double>(tilt.Sine);
  const double cosT = static_cast<double>(tilt.Cosine);
  long double sky = 0.0L;
  long double earth = 0.0L;
  long double pieces[kMostPieces];
  for (int j = 0; j < columns; ++j) {
    const int a0 = j * step;
    const int count = HorizonPieces(tilt, a0, step, HorizonAt(tilt, a0), HorizonAt(tilt, a0 + step), pieces);
    const double cosA0 = static_cast<double>(trig.Cosine(a0));
    const double sinA0 = static_cast<double>(trig.Sine(a0));
    const double* south[4];
    const double* north[4];
    const double* samples[4];
    for (int n = 0; n < 4; ++n) {
      const int c = (j - 1 + n + columns) % columns;
      south[n] = &fromSouth_[static_cast<size_t>(c) * rows];
      north[n] = &fromNorth_[static_cast<size_t>(c) * rows];
      samples[n] = &padded_[static_cast<size_t>(c) * (rows + 2) + 1];  // samples[n][r], -1 <= r <= rows
    }
    for (int p = 0; p + 1 < count; ++p) {
      const double halfWidth = static_cast<double>(pieces[p + 1] - pieces[p]) * 0.5;
      if (!(halfWidth > 0.0)) continue;
      const double middle = static_cast<double>(pieces[p + 1] + pieces[p]) * 0.5;
      for (int i = 0; i < 3; ++i) {
        const double a = middle + halfWidth * static_cast<double>(kGauss3.Nodes[i]);
        const std::array<double, 4> wa = CubicWeights((a - a0) * inverseStep);
        // cos a from the column's whole degree and the small angle past it,
        // a few products in place of a library call at every point.
        const SineCosineOf<double> past = SmallAngle((a - a0) * kDoubleRadiansPerDegree);
        const double cosA = cosA0 * past.Cosine - sinA0 * past.Sine;
        const double horizon = OwnArcTangent2(-cosA * sinT, cosT) * kDegreesPerRadian;
        const GridPlace<double> place = PlaceOnGrid(horizon + 90.0, step, cells);
        const int k = place.Cell;
        double below = 0.0;
        double above = 0.0;
        for (int n = 0; n < 4; ++n) {
          below += wa[n] * south[n][k];
          above += wa[n] * north[n][k];
        }
        // The part of cell k below the horizon: the cubic's weights times
        // cos e integrated from the cell's foot to the horizon, U of the way.
        if (place.Along > 0.0) {
          const double reach = place.Along;
          const double sinFoot = static_cast<double>(trig.Sine(-90 + k * step));
          const double cosFoot = static_cast<double>(trig.Cosine(-90 + k * step));
          std::array<double, 4> moments = {0.0, 0.0, 0.0, 0.0};
          for (int q = 0; q < 3; ++q) {
            const double u = reach * static_cast<double>(1.0L + kGauss3.Nodes[q]) * 0.5;
            const SineCosineOf<double> small = SmallAngle(u * cellHeight);
            const std::array<double, 4> we = CubicWeights(u);
            const double factor = static_cast<double>(kGauss3.Weights[q]) * (cosFoot * small.Cosine - sinFoot * small.Sine);
            for (int m = 0; m < 4; ++m) moments[m] += factor * we[m];
          }
          double part = 0.0;
          for (int m = 0; m < 4; ++m) {
            double along = 0.0;
            for (int n = 0; n < 4; ++n) along += wa[n] * samples[n][k - 1 + m];
            part += moments[m] * along;
          }
          part *= reach * 0.5 * cellHeight;
          below += part;
          above -= part;
        }
        const double weight = static_cast<double>(kGauss3.Weights[i]) * halfWidth;
        earth += weight * below;
        sky += weight * above;
      }
    }
  }
  return {sky * kRadiansPerDegree, earth * kRadiansPerDegree};
}

void RefinedPattern::MakeCellPoints(unsigned workers) {
  const int step = grid_.Step();
  const int cells = grid_.Rows() - 1;
  const int columns = grid_.Columns();
  const int side = 3 * parts_;
  const int points = side * side;
  const long double cellHeight = step * kRadiansPerDegree;
  pointSines_.resize(static_cast<size_t>(cells) * side);
  pointCosines_.resize(static_cast<size_t>(cells) * side);
  pointAzimuthCosines_.resize(static_cast<size_t>(columns) * side);
  pointAzimuthSines_.resize(static_cast<size_t>(columns) * side);
  std::vector<std::array<long double, 4>> w(side);
  for (int p = 0; p < side; ++p) w[p] = CubicWeights(PartNode(p, parts_));
  for (int k = 0; k < cells; ++k) {
    for (int p = 0; p < side; ++p) {
      const SineCosine sc = NearWholeDegree(-90 + k * step, PartNode(p, parts_) * cellHeight);
      pointSines_[k * side + p] = static_cast<double>(sc.Sine);
      pointCosines_[k * side + p] = static_cast<double>(sc.Cosine);
    }
  }
  for (int j = 0; j < columns; ++j) {
    for (int q = 0; q < side; ++q) {
      const long double a = j * step + PartNode(q, parts_) * step;
      pointAzimuthCosines_[j * side + q] = static_cast<double>(CosineOfDegrees(a));
      pointAzimuthSines_[j * side + q] = static_cast<double>(SineOfDegrees(a));
    }
  }
  // The gain at the points' elevations along every azimuth of the grid,
  // then between the azimuths: each worker takes a run of the columns, with
  // the first along the four azimuths of the cubic about a column kept for
  // the next (the columns j - 1 ... j + 2), not for the whole grid, whose
  // megabytes of memory to fetch took as long as the sums.
  const int parts = static_cast<int>(std::clamp<unsigned>(workers, 1u, static_cast<unsigned>(columns)));
  const long double area = cellHeight * cellHeight / (4.0L * parts_ * parts_);
  pointWeights_.resize(static_cast<size_t>(columns) * cells * points);
  const size_t perColumn = static_cast<size_t>(cells) * side;
  RunPartsOnWorkers(parts, [&](int part) {
    std::vector<long double> kept(4 * perColumn);  // [column mod 4][row of cells][point]
    const auto alongColumn = [&](int c) -> const long double* { return &kept[static_cast<size_t>(c % 4) * perColumn]; };
    const auto makeAlong = [&](int c) {
      long double* along = &kept[static_cast<size_t>(c % 4) * perColumn];
      const int column = (c + columns) % columns;
      for (int k = 0; k < cells; ++k) {
        for (int p = 0; p < side; ++p) {
          long double g = 0.0L;
          for (int m = 0; m < 4; ++m) g += w[p][m] * grid_.Continued(k - 1 + m, column);
          along[static_cast<size_t>(k) * side + p] = g;
        }
      }
    };
    const int first = static_cast<int>(static_cast<long long>(columns) * part / parts);
    const int end = static_cast<int>(static_cast<long long>(columns) * (part + 1) / parts);
    // Columns counted from `columns` up, so that c - 1 is never below 0 in
    // the ring's index.
    for (int c = first - 1; c <= first + 2; ++c) makeAlong(c + columns);
    for (int j = first; j < end; ++j) {
      if (j > first) makeAlong(j + 2 + columns);
      const long double* along[4];
      for (int n = 0; n < 4; ++n) along[n] = alongColumn(j - 1 + n + columns);
      for (int k = 0; k < cells; ++k) {
        for (int p = 0; p < side; ++p) {
          for (int q = 0; q < side; ++q) {
            long double g = 0.0L;
            for (int n = 0; n < 4; ++n) g += w[q][n] * along[n][static_cast<size_t>(k) * side + p];
            const double weight = static_cast<double>(area * kGauss3.Weights[p % 3] * kGauss3.Weights[q % 3] * g *
                                                      pointCosines_[k * side + p]);
            pointWeights_[(static_cast<size_t>(j) * cells + k) * points + p * side + q] = weight;
          }
        }
      }
    }
  });
}

template <typename Cell>
void RefinedPattern::ForEachCellFactor(const GainFactor& factor, FactorMemory& memory, const Cell& cell) const {
  const int cells = grid_.Rows() - 1;
  const int columns = grid_.Columns();
  const int side = 3 * parts_;
  if (factor.EvenAcross()) {
    // The column j and the column columns - 1 - j are mirrors about the
    // boresight's plane, point q of one at the azimuth of point side - 1 - q
    // of the other less a whole turn; for a factor even up too, so are the
    // cells k and cells - 1 - k about the horizontal plane, point p of one
    // at the elevation of point side - 1 - p of the other negated. Each
    // factor then serves up to four points: those of the other three are
    // theirs to a few units in the last place of a double, the rounding of
    // their own places. A row of points of one height is taken across
    // every column of a half at once, for a block of rows of cells; then
    // the cells of the block a column at a time, along the points'
    // weights as they lie, which a row of cells at a time across the
    // columns would fetch from memory anew at every cell (a third of the
    // time of a spacing of a sweep).
    const bool evenUp = factor.EvenUp();
    const int half = columns / 2;
    const int rows = evenUp ? (cells + 1) / 2 : cells;
    const size_t stride = static_cast<size_t>(half) * side;
    const size_t perRow = stride * side;  // a row of cells' factors
    constexpr size_t kBlockValues = size_t{1} << 15;  // 256 kB
    const int block = static_cast<int>(std::clamp<size_t>(kBlockValues / perRow, 1, static_cast<size_t>(rows)));
    std::vector<double>& x = memory.X;
    std::vector<double>& y = memory.Y;
    std::vector<double>& f = memory.Factors;
    x.resize(stride);
    y.resize(stride);
    f.resize(perRow * block);
    for (int first = 0; first < rows; first += block) {
      const int end = std::min(rows, first + block);
      for (int k = first; k < end; ++k) {
        for (int p = 0; p < side; ++p) {
          const double cosE = pointCosines_[k * side + p];
          for (size_t i = 0; i < stride; ++i) {
            x[i] = cosE * pointAzimuthCosines_[i];
            y[i] = cosE * pointAzimuthSines_[i];
          }
          factor.AtHeight(stride, x.data(), y.data(), pointSines_[k * side + p],
                          &f[(k - first) * perRow + p * stride]);
        }
      }
      for (int j = 0; j < half; ++j) {
        for (int k = first; k < end; ++k) {
          const double* own = &f[(k - first) * perRow + static_cast<size_t>(j) * side];
          if (evenUp && cells - 1 - k != k)
            cell(static_cast<size_t>(j), k, own, stride, std::integral_constant<int, 4>{});
          else
            cell(static_cast<size_t>(j), k, own, stride, std::integral_constant<int, 2>{});
        }
      }
    }
    return;
  }
  std::vector<double>& x = memory.X;
  std::vector<double>& y = memory.Y;
  std::vector<double>& z = memory.Z;
  std::vector<double>& f = memory.Factors;
  for (std::vector<double>* values : {&x, &y, &z, &f}) values->resize(static_cast<size_t>(side) * side);
  for (int j = 0; j < columns; ++j) {
    for (int k = 0; k < cells; ++k) {
      for (int p = 0; p < side; ++p) {
        const double cosE = pointCosines_[k * side + p];
        for (int q = 0; q < side; ++q) {
          x[p * side + q] = cosE * pointAzimuthCosines_[j * side + q];
          y[p * side + q] = cosE * pointAzimuthSines_[j * side + q];
          z[p * side + q] = pointSines_[k * side + p];
        }
      }
      factor.AtEach(f.size(), x.data(), y.data(), z.data(), f.data());
      cell(static_cast<size_t>(j), k, f.data(), static_cast<size_t>(side), std::integral_constant<int, 1>{});
    }
  }
}

std::vector<double> RefinedPattern::WholeFactors(const GainFactor& factor) const {
  const int cells = grid_.Rows() - 1;
  const size_t columns = static_cast<size_t>(grid_.Columns());
  const int side = 3 * parts_;
  const size_t perCell = static_cast<size_t>(side) * side;
  std::vector<double> factors(pointWeights_.size());
  FactorMemory memory;
  ForEachCellFactor(factor, memory, [&](size_t column, int k, const double* f, size_t stride, auto targets) {
    constexpr int kTargets = decltype(targets)::value;
    const size_t own = (column * cells + k) * perCell;
    const size_t mirror = ((columns - 1 - column) * cells + k) * perCell;
    const size_t below = (column * cells + (cells - 1 - k)) * perCell;
    const size_t mirrorBelow = ((columns - 1 - column) * cells + (cells - 1 - k)) * perCell;
    for (int p = 0; p < side; ++p) {
      const double* up = &f[p * stride];
      const double* down = &f[(side - 1 - p) * stride];
      for (int q = 0; q < side; ++q) {
        const size_t i = static_cast<size_t>(p) * side + q;
        factors[own + i] = pointWeights_[own + i] * up[q];
        if constexpr (kTargets > 1) factors[mirror + i] = pointWeights_[mirror + i] * up[side - 1 - q];
        if constexpr (kTargets > 2) {
          factors[below + i] = pointWeights_[below + i] * down[q];
          factors[mirrorBelow + i] = pointWeights_[mirrorBelow + i] * down[side - 1 - q];
        }
      }
    }
  });
  return factors;
}

namespace {

// The column sums from each cell's sum, [column][cell], in extended.
void ColumnsOf(const std::vector<double>& cellSums, int columns, int cells, FactoredColumns& sums) {
  sums.Total = 0.0L;
  sums.FromSouth.resize(static_cast<size_t>(columns) * (cells + 1));
  for (int j = 0; j < columns; ++j) {
    const double* cell = &cellSums[static_cast<size_t>(j) * cells];
    long double* south = &sums.FromSouth[static_cast<size_t>(j) * (cells + 1)];
    south[0] = 0.0L;
    for (int k = 0; k < cells; ++k) south[k + 1] = south[k] + cell[k];
    sums.Total += south[cells];
  }
}

}  // namespace

namespace {

// The band's and the near cells' points times the factor, added to the
// sums in their order; the factor taken a block of points at a time, a
// block summed in doubles (a small share of the sums, as a whole cell's
// points are) and only the blocks' sums in extended, whose additions cost
// many times a double's.
void AddBandPoints(const ElevationPoints& points, const GainFactor& factor, long double& weighted, long double& gain) {
  constexpr size_t kBlock = 256;
  double f[kBlock];
  const size_t count = points.Weight.size();
  for (size_t first = 0; first < count; first += kBlock) {
    const size_t n = std::min(kBlock, count - first);
    factor.AtEach(n, &points.X[first], &points.Y[first], &points.Z[first], f);
    double blockWeighted = 0.0;
    double blockGain = 0.0;
    for (size_t i = 0; i < n; ++i) {
      blockWeighted += f[i] * points.Weighted[first + i];
      blockGain += f[i] * points.Weight[first + i];
    }
    weighted += blockWeighted;
    gain += blockGain;
  }
}

}  // namespace

// A cell's terms in doubles, as the integral at every point sums them, and
// the runs along the column in extended.
FactoredColumns RefinedPattern::ColumnSums(const std::vector<double>& wholeFactors) const {
  const int cells = grid_.Rows() - 1;
  const int columns = grid_.Columns();
  const size_t perCell = static_cast<size_t>(9) * parts_ * parts_;
  std::vector<double> cellSums(static_cast<size_t>(columns) * cells);
  for (size_t c = 0; c < cellSums.size(); ++c) {
    double cell = 0.0;
    for (size_t i = 0; i < perCell; ++i) cell += wholeFactors[c * perCell + i];
    cellSums[c] = cell;
  }
  FactoredColumns sums;
  ColumnsOf(cellSums, columns, cells, sums);
  return sums;
}

// The same sums in the same order as from the terms, without their stores
// and loads: a third of the time a spacing of a sweep under a uniform sky
// took.
void RefinedPattern::ColumnSums(const GainFactor& factor, FactorMemory& memory, FactoredColumns& into) const {
  const int cells = grid_.Rows() - 1;
  const size_t columns = static_cast<size_t>(grid_.Columns());
  const int side = 3 * parts_;
  const size_t perCell = static_cast<size_t>(side) * side;
  std::vector<double>& cellSums = memory.CellSums;
  cellSums.resize(columns * cells);
  // The cells a factor serves summed side by side, each in its own points'
  // order.
  ForEachCellFactor(factor, memory, [&](size_t column, int k, const double* f, size_t stride, auto targets) {
    constexpr int kTargets = decltype(targets)::value;
    const size_t own = column * cells + k;
    const size_t mirror = (columns - 1 - column) * cells + k;
    const size_t below = column * cells + (cells - 1 - k);
    const size_t mirrorBelow = (columns - 1 - column) * cells + (cells - 1 - k);
    const double* w0 = &pointWeights_[own * perCell];
    const double* w1 = &pointWeights_[mirror * perCell];
    const double* w2 = &pointWeights_[below * perCell];
    const double* w3 = &pointWeights_[mirrorBelow * perCell];
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    for (int p = 0; p < side; ++p) {
      const double* up = &f[p * stride];
      const double* down = &f[(side - 1 - p) * stride];
      for (int q = 0; q < side; ++q) {
        const size_t i = static_cast<size_t>(p) * side + q;
        s0 += w0[i] * up[q];
        if constexpr (kTargets > 1) s1 += w1[i] * up[side - 1 - q];
        if constexpr (kTargets > 2) {
          s2 += w2[i] * down[q];
          s3 += w3[i] * down[side - 1 - q];
        }
      }
    }
    cellSums[own] = s0;
    if constexpr (kTargets > 1) cellSums[mirror] = s1;
    if constexpr (kTargets > 2) {
      cellSums[below] = s2;
      cellSums[mirrorBelow] = s3;
    }
  });
  ColumnsOf(cellSums, static_cast<int>(columns), cells, into);
}

WeightedIntegral RefinedPattern::FactoredIntegral(const ElevationPoints& points, const FactoredColumns& columns,
                                                  const GainFactor& factor) const {
  const size_t stride = static_cast<size_t>(grid_.Rows());  // cells + 1
  long double sky = 0.0L;
  long double earth = 0.0L;
  for (const ElevationPoints::WholeRun& run : points.Runs) {
    const size_t column = static_cast<size_t>(run.Column) * stride;
    const long double cells = columns.FromSouth[column + run.End] - columns.FromSouth[column + run.First];
    if (run.Above)
      sky += cells;
    else
      earth += cells;
  }
  long double weighted = points.Sky * sky + points.Earth * earth;
  long double gain = sky + earth;
  AddBandPoints(points, factor, weighted, gain);
  return {weighted, gain};
}

WeightedIntegral RefinedPattern::FactoredIntegral(const ElevationPoints& points, const std::vector<double>& wholeFactors,
                                                  const GainFactor& factor) const {
  if (points.Uniform) return FactoredIntegral(points, ColumnSums(wholeFactors), factor);
  const size_t perCell = static_cast<size_t>(9) * parts_ * parts_;
  long double weighted = 0.0L;
  long double gain = 0.0L;
  // A cell's points summed in doubles, a small share of the sums each, and
  // only the cells' sums in extended, whose additions cost many times a
  // double's.
  for (size_t cell = 0; cell < points.WholeCells.size(); ++cell) {
    if (!points.WholeCells[cell]) continue;
    double cellWeighted = 0.0;
    double cellGain = 0.0;
    for (size_t i = cell * perCell; i < (cell + 1) * perCell; ++i) {
      const double w = wholeFactors[i];
      cellWeighted += w * points.WholeBrightness[i];
      cellGain += w;
    }
    weighted += cellWeighted;
    gain += cellGain;
  }
  AddBandPoints(points, factor, weighted, gain);
  return {weighted, gain};
}

ElevationPoints RefinedPattern::PointsAt(long double elevation, const ElevationBrightness& brightness) const {
  ElevationPoints points;
  if (brightness.Uniform()) {
    points.Uniform = true;
    points.Sky = static_cast<double>(brightness.Sky(0.0L));
    points.Earth = static_cast<double>(brightness.Earth(0.0L));
  } else {
    points.WholeBrightness.assign(pointWeights_.size(), 0.0);
    points.WholeCells.assign(static_cast<size_t>(grid_.Columns()) * (grid_.Rows() - 1), 0);
  }
  Integrate<true>(elevation, brightness, &points);
  for (std::vector<double>* values : {&points.X, &points.Y, &points.Z, &points.Weight, &points.Weighted})
    values->shrink_to_fit();
  return points;
}

WeightedIntegral RefinedPattern::BrightnessIntegral(long double elevation,
                                                    const ElevationBrightness& brightness) const {
  // A table's look-ups inline take 0.6 of the time of its virtual calls.
  if (const auto* tabulated = dynamic_cast<const TabulatedBrightness*>(&brightness)) {
    return Integrate<false>(elevation, *tabulated, nullptr);
  }
  return Integrate<false>(elevation, brightness, nullptr);
}

template <bool kRecord, typename Brightness>
WeightedIntegral RefinedPattern::NearCell(int column, int cell, double sinT, double cosT, const Brightness& brightness,
                                          bool above, ElevationPoints* points) const {
  const int step = grid_.Step();
  const int rows = grid_.Rows();
  const int columns = grid_.Columns();
  const int foot = -90 + cell * step;
  const int a0 = column * step;
  const double cellHeight = static_cast<double>(step * kRadiansPerDegree);
  const DegreeTrig& trig = DegreeTrig::Get();
  const double sinFoot = static_cast<double>(trig.Sine(foot));
  const double cosFoot = static_cast<double>(trig.Cosine(foot));
  const double* samples[4];
  for (int n = 0; n < 4; ++n) {
    samples[n] = &padded_[static_cast<size_t>((column - 1 + n + columns) % columns) * (rows + 2) + 1];
  }
  // A factor cut finer than the near cells' own parts keeps its parts here.
  const int nearParts = std::max(kNearParts, parts_);
  long double weighted = 0.0L;
  long double gain = 0.0L;
  for (int part = 0; part < nearParts; ++part) {
    for (int q = 0; q < 3; ++q) {
      const double v = (part + (1.0 + static_cast<double>(kGauss3.Nodes[q])) * 0.5) / nearParts;
      const std::array<double, 4> wa = CubicWeights(v);
      const double cosA = CosineOfDegrees(a0 + v * step);
      const double sinA = kRecord ? SineOfDegrees(a0 + v * step) : 0.0;
      const double across = cosA * sinT;
      const std::array<double, 4> stencil = LineStencil(wa, samples, cell);
      for (int rowPart = 0; rowPart < nearParts; ++rowPart) {
        for (int p = 0; p < 3; ++p) {
          const double u = (rowPart + (1.0 + static_cast<double>(kGauss3.Nodes[p])) * 0.5) / nearParts;
          const LinePoint point = PointOnLine(stencil, u, sinFoot, cosFoot, cellHeight);
          const double sinE = point.SinE;
          const double cosE = point.CosE;
          const double sine = sinE * cosT + cosE * across;
          const double w = static_cast<double>(kGauss3.Weights[p] * kGauss3.Weights[q]) * point.Gain * cosE;
          if constexpr (kRecord) {
            const double area = cellHeight * cellHeight / (4.0 * nearParts * nearParts);
            RecordPoint(*points, cosE * cosA, cosE * sinA, sinE, w * area,
                        static_cast<double>(above ? brightness.Sky(sine) : brightness.Earth(sine)));
            continue;
          }
          weighted += w * (above ? brightness.Sky(sine) : brightness.Earth(sine));
          gain += w;
        }
      }
    }
  }
  // The rules' half widths: half a part each way.
  const double area = cellHeight * cellHeight / (4.0 * nearParts * nearParts);
  return {weighted * area, gain * area};
}

template <bool kRecord, typename Brightness>
WeightedIntegral RefinedPattern::Integrate(long double elevation, const Brightness& brightness,
                                           ElevationPoints* points) const {
  assert(!pointWeights_.empty());
  const SineCosine tilt = TiltOf(elevation);
  const int step = grid_.Step();
  const int rows = grid_.Rows();
  const int cells = rows - 1;
  const int columns = grid_.Columns();
  const double cellHeight = static_cast<double>(step * kRadiansPerDegree);
  const double sinT = static_cast<double>(tilt.Sine);
  const double cosT = static_cast<double>(tilt.Cosine);
  const DegreeTrig& trig = DegreeTrig::Get();
  long double weighted = 0.0L;
  long double gain = 0.0L;
  long double pieces[kMostPieces + 2 * kGrading];
  double edges[kMostEdges];
  const int side = 3 * parts_;
  const int perCell = side * side;
  std::vector<double> sines(static_cast<size_t>(perCell));
  // The points a sweep of factors keeps under a brightness that does not
  // change with the elevation need the band only where the horizon cuts a
  // cell: a cell it does not cut is smooth throughout, sky or earth, and
  // its 3 x 3 points are as good as any, nor do the lines need cuts towards
  // the horizon. At 4 elevations of a step-2 table this leaves some 40 % of
  // the band's points a spacing of a sweep takes the factor at. The
  // integral itself keeps the band, whose bits the results have.
  const bool uniformPoints = kRecord && brightness.Uniform();
  const int grading = uniformPoints ? 0 : kGrading;
  const double band = uniformPoints ? 0.0 : kBand;
  // Nor do the segments of such a band's lines need more than the whole
  // cells' three points: the pattern and the factor are as smooth on them
  // as on a whole cell, which the brightness near the horizon is not.
  const int segmentPoints = uniformPoints ? 3 : 4;
  const long double* segmentNodes = uniformPoints ? kGauss3.Nodes.data() : kGauss4.Nodes.data();
  const long double* segmentWeights = uniformPoints ? kGauss3.Weights.data() : kGauss4.Weights.data();
  std::vector<long double> finerPieces;
  for (int j = 0; j < columns; ++j) {
    const int a0 = j * step;
    const long double e0 = HorizonAt(tilt, a0);
    const long double e1 = HorizonAt(tilt, a0 + step);
    const long double low = std::min(e0, e1);
    const long double high = std::max(e0, e1);
    // The band of cells within kBand of the horizon's range in this column.
    int firstNear = cells;
    int lastNear = -1;
    for (int k = 0; k < cells; ++k) {
      const int foot = -90 + k * step;
      const bool below = foot + step <= low - band;
      const bool above = foot >= high + band;
      if (!below && !above) {
        firstNear = std::min(firstNear, k);
        lastNear = k;
        continue;
      }
      if constexpr (kRecord) {
        if (uniformPoints) {
          std::vector<ElevationPoints::WholeRun>& runs = points->Runs;
          if (!runs.empty() && runs.back().Column == j && runs.back().Above == above && runs.back().End == k)
            ++runs.back().End;
          else
            runs.push_back({j, k, k + 1, above});
          continue;
        }
      }
      const double* weights = &pointWeights_[(static_cast<size_t>(j) * cells + k) * perCell];
      double nearest = 1.0;
      for (int p = 0; p < side; ++p) {
        const double up = pointSines_[k * side + p] * cosT;
        const double across = pointCosines_[k * side + p] * sinT;
        for (int q = 0; q < side; ++q) {
          sines[p * side + q] = up + across * pointAzimuthCosines_[j * side + q];
          nearest = std::min(nearest, std::fabs(sines[p * side + q]));
        }
      }
      if (nearest < kNearSine) {
        // Whole but near the horizon across the column (an antenna raised
        // high, beside the azimuths where its horizon runs nearly along
        // them): 3 x 3 points in each of 4 x 4 parts of the cell.
        const WeightedIntegral parts = NearCell<kRecord>(j, k, sinT, cosT, brightness, above, points);
        weighted += parts.Weighted;
        gain += parts.Gain;
        continue;
      }
      if constexpr (kRecord) {
        const size_t cell = static_cast<size_t>(j) * cells + k;
        points->WholeCells[cell] = 1;
        for (int p = 0; p < perCell; ++p)
          points->WholeBrightness[cell * perCell + p] =
              static_cast<double>(above ? brightness.Sky(sines[p]) : brightness.Earth(sines[p]));
        continue;
      }
      for (int p = 0; p < perCell; ++p) {
        const double w = weights[p];
        weighted += w * (above ? brightness.Sky(sines[p]) : brightness.Earth(sines[p]));
        gain += w;
      }
    }
    if (lastNear < 0) continue;

    // The band along lines of constant azimuth, on pieces of the column
    // inside which the horizon stays within one cell. Each line is cut at
    // the grid's rows, at the horizon and at distances from it halving
    // down to kBand / 2^kGrading, where a brightness may change fastest.
    int count = HorizonPieces(tilt, a0, step, e0, e1, pieces);
    // Where the horizon runs nearly along the column (an antenna raised
    // almost to the zenith), the brightness changes fastest across it,
    // towards the column's ends: the pieces are cut there more finely.
    if (high - low > 2 * step) {
      for (int g = 1; g <= kGrading; ++g) {
        pieces[count++] = a0 + std::ldexp(static_cast<long double>(step), -g);
        pieces[count++] = a0 + step - std::ldexp(static_cast<long double>(step), -g);
      }
      std::sort(pieces, pieces + count);
    }
    const double bandFoot = -90 + firstNear * step;
    const double bandTop = -90 + (lastNear + 1) * step;
    const double* samples[4];
    for (int n = 0; n < 4; ++n) {
      samples[n] = &padded_[static_cast<size_t>((j - 1 + n + columns) % columns) * (rows + 2) + 1];
    }
    long double bandWeighted = 0.0L;
    long double bandGain = 0.0L;
    // A factor that changes within a piece has each piece cut in parts.
    const long double* cuts = pieces;
    if (parts_ > 1) {
      finerPieces.clear();
      for (int piece = 0; piece + 1 < count; ++piece) {
        finerPieces.push_back(pieces[piece]);
        for (int sub = 1; sub < parts_; ++sub)
          finerPieces.push_back(pieces[piece] + (pieces[piece + 1] - pieces[piece]) * sub / parts_);
      }
      finerPieces.push_back(pieces[count - 1]);
      cuts = finerPieces.data();
      count = static_cast<int>(finerPieces.size());
    }
    for (int piece = 0; piece + 1 < count; ++piece) {
      const double halfWidth = static_cast<double>(cuts[piece + 1] - cuts[piece]) * 0.5;
      if (!(halfWidth > 0.0)) continue;
      const double middle = static_cast<double>(cuts[piece + 1] + cuts[piece]) * 0.5;
      for (int i = 0; i < 3; ++i) {
        const double a = middle + halfWidth * static_cast<double>(kGauss3.Nodes[i]);
        const std::array<double, 4> wa = CubicWeights((a - a0) / step);
        const double cosA = CosineOfDegrees(a);
        const double sinA = kRecord ? SineOfDegrees(a) : 0.0;
        const double across = cosA * sinT;
        const double horizon = std::clamp(static_cast<double>(HorizonAt(tilt, a)), bandFoot, bandTop);
        int edgeCount = 0;
        for (int k = firstNear; k <= lastNear + 1; ++k) edges[edgeCount++] = -90 + k * step;
        edges[edgeCount++] = horizon;
        for (int g = 0; g < grading; ++g) {
          const double d = std::ldexp(kBand, -g);
          if (horizon - d > bandFoot) edges[edgeCount++] = horizon - d;
          if (horizon + d < bandTop) edges[edgeCount++] = horizon + d;
        }
        std::sort(edges, edges + edgeCount);
        long double lineWeighted = 0.0L;
        double lineGain = 0.0;
        for (int x = 0; x + 1 < edgeCount; ++x) {
          const double from = edges[x];
          const double to = edges[x + 1];
          if (!(to > from)) continue;
          const bool above = from >= horizon;
          const int k = std::clamp(static_cast<int>((from + 90.0) / step), firstNear, lastNear);
          const int foot = -90 + k * step;
          const double sinFoot = static_cast<double>(trig.Sine(foot));
          const double cosFoot = static_cast<double>(trig.Cosine(foot));
          const std::array<double, 4> stencil = LineStencil(wa, samples, k);
          // A factor that changes within a segment has it cut in parts.
          for (int sub = 0; sub < parts_; ++sub) {
            const Piece part = PartOf(from, to, sub, parts_);
            const double length = (part.To - part.From) * 0.5;
            long double segmentWeighted = 0.0L;
            double segmentGain = 0.0;
            for (int q = 0; q < segmentPoints; ++q) {
              const double e = (part.From + part.To) * 0.5 +
                               (part.To - part.From) * 0.5 * static_cast<double>(segmentNodes[q]);
              const double u = (e - foot) / step;
              const LinePoint point = PointOnLine(stencil, u, sinFoot, cosFoot, cellHeight);
              const double sinE = point.SinE;
              const double cosE = point.CosE;
              const double sine = sinE * cosT + cosE * across;
              const double w = static_cast<double>(segmentWeights[q]) * point.Gain * cosE;
              if constexpr (kRecord) {
                // The weights of the enclosing rules: the segment's, the
                // line's, and degrees of both to radians.
                const double scale = length * (static_cast<double>(kGauss3.Weights[i]) * halfWidth) *
                                     static_cast<double>(kRadiansPerDegree * kRadiansPerDegree);
                RecordPoint(*points, cosE * cosA, cosE * sinA, sinE, w * scale,
                            static_cast<double>(above ? brightness.Sky(sine) : brightness.Earth(sine)));
                continue;
              }
              segmentWeighted += w * (above ? brightness.Sky(sine) : brightness.Earth(sine));
              segmentGain += w;
            }
            lineWeighted += segmentWeighted * length;
            lineGain += segmentGain * length;
          }
        }
        const double w = static_cast<double>(kGauss3.Weights[i]) * halfWidth;
        bandWeighted += w * lineWeighted;
        bandGain += w * lineGain;
      }
    }
    // Degrees of elevation and of azimuth to radians.
    weighted += bandWeighted * (kRadiansPerDegree * kRadiansPerDegree);
    gain += bandGain * (kRadiansPerDegree * kRadiansPerDegree);
  }
  return {weighted, gain};
}

namespace {

// The difference of the two grids' values, but never less than the
// rounding of the sums behind a value, a thousandth of a picokelvin in a
// thousand kelvin.
long double Estimate(long double value, long double rough, long double floor = 1e-15L) {
  return std::max(std::fabs(value - rough), floor * std::fabs(value));
}

// A brightness's own quadrature next to the horizon is much the same on
// both grids, so their difference misses it; it is converged to a few parts
// in 1e8 of the value (an atmosphere's sky beside the horizon of an antenna
// raised almost to the zenith, less elsewhere), the floor of its estimates.
constexpr long double kBrightnessFloor = 1e-7L;

// mean + half the difference times the sky's share less the earth's: two
// bit-identical halves give the mean exactly.
long double UniformTemperature(const SkyAndEarth& split, long double sky, long double earth) {
  return (sky + earth) / 2.0L + (sky - earth) / 2.0L * ((split.Sky - split.Earth) / (split.Sky + split.Earth));
}

}  // namespace

// Polar coordinates about the boresight: theta from it, phi from the
// horizontal plane's azimuth 90 (the direction y cos phi + z sin phi at
// theta = 90). The four quarters of phi are bounded by the grid's lines
// through the boresight, e = 0 and a = 0, so that within a radius of one
// step each quarter's integrand is one cubic's; every quarter and the
// radius in pieces of at most half a step, at 8 points each way. The
// trigonometry is the program's own, as the rest of the integral's: the
// angles of phi, the same on every ring and in every quarter but for their
// signs, are made once from the kernels; theta is small, and the elevation
// and azimuth of a point are arc tangents of arguments below sin 10 degrees
// (asin z = atan(z / sqrt(1 - z^2)), and atan2(y, cos theta) with
// cos theta > 0). The Sun's disc on a step-1 or step-2 table takes about
// 0.13 ms, less than one more antenna elevation of the integral (0.2 to
// 0.4 ms; bench/refined_bench).
long double DiscGainIntegral(const GainGrid& grid, long double radius) {
  if (grid.Step() <= 0) return kNotANumber;  // no grid: no pattern to integrate
  const long double r = std::clamp(radius, 0.0L, 10.0L) * kRadiansPerDegree;
  const int radialPieces = std::max(1, static_cast<int>(std::ceil(2.0L * r / (grid.Step() * kRadiansPerDegree))));
  const int angularPieces = 2 * radialPieces;  // per quarter
  const int arcs = 4 * angularPieces;
  constexpr long double kQuarterTurn = kPi / 2.0L;
  std::vector<SineCosine> angles(static_cast<size_t>(arcs) * 8);
  std::vector<long double> arcLengths(static_cast<size_t>(arcs));
  for (int ap = 0; ap < angularPieces; ++ap) {
    const long double p0 = (static_cast<long double>(ap) / angularPieces) * kQuarterTurn;
    const long double p1 = (static_cast<long double>(ap + 1) / angularPieces) * kQuarterTurn;
    for (int q = 0; q < 8; ++q) {
      const long double psi = (p0 + p1) * 0.5L + (p1 - p0) * 0.5L * kGauss8.Nodes[q];
      const bool low = psi <= kQuarterTurn / 2.0L;
      const long double sine = low ? SineKernel(psi) : CosineKernel(kQuarterTurn - psi);
      const long double cosine = low ? CosineKernel(psi) : SineKernel(kQuarterTurn - psi);
      // phi = quarter * 90 degrees + psi.
      const SineCosine turned[4] = {{sine, cosine}, {cosine, -sine}, {-sine, -cosine}, {-cosine, sine}};
      for (int quarter = 0; quarter < 4; ++quarter) {
        const int arc = quarter * angularPieces + ap;
        angles[static_cast<size_t>(arc) * 8 + q] = turned[quarter];
        arcLengths[arc] = (p1 - p0) * 0.5L;
      }
    }
  }
  // Below 1 in magnitude: the kernel, with the sign.
  const auto arcTangent = [](long double x) { return x < 0.0L ? -ArcTangentKernel(-x) : ArcTangentKernel(x); };
  long double sum = 0.0L;
  for (int rp = 0; rp < radialPieces; ++rp) {
    const long double r0 = r * rp / radialPieces;
    const long double r1 = r * (rp + 1) / radialPieces;
    for (int i = 0; i < 8; ++i) {
      const long double theta = (r0 + r1) * 0.5L + (r1 - r0) * 0.5L * kGauss8.Nodes[i];
      const long double sinTheta = SineKernel(theta);
      const long double cosTheta = CosineKernel(theta);
      long double ring = 0.0L;
      for (int arc = 0; arc < arcs; ++arc) {
        long double sums = 0.0L;
        for (int q = 0; q < 8; ++q) {
          const SineCosine& phi = angles[static_cast<size_t>(arc) * 8 + q];
          const long double y = sinTheta * phi.Cosine;
          const long double z = sinTheta * phi.Sine;
          const long double e = arcTangent(z / std::sqrt((1.0L - z) * (1.0L + z))) / kRadiansPerDegree;
          const long double a = arcTangent(y / cosTheta) / kRadiansPerDegree;
          sums += kGauss8.Weights[q] * InterpolatedGain(grid, e, a);
        }
        ring += sums * arcLengths[arc];
      }
      sum += kGauss8.Weights[i] * ring * sinTheta * (r1 - r0) * 0.5L;
    }
  }
  return sum;
}

namespace {

// No grid (a table that was not read) or one whose every other sample makes
// none: every value NaN.
RefinedIntegral NotANumber(std::span<const double> elevations) {
  RefinedIntegral integral{kNotANumber, kNotANumber, {}};
  for (const double t : elevations) integral.Rows.push_back({t, kNotANumber, kNotANumber});
  return integral;
}

}  // namespace

RefinedIntegral AverageGainOf(const RefinedPattern& fine, const RefinedPattern& coarse) {
  RefinedIntegral integral;
  integral.AverageGain = fine.GainIntegral() / kFourPi;
  integral.AverageGainError = Estimate(fine.GainIntegral(), coarse.GainIntegral()) / kFourPi;
  return integral;
}

RefinedIntegral IntegrateUniform(const GainGrid& grid, std::span<const double> elevations, long double sky,
                                 long double earth) {
  if (!grid.Coarsenable()) return NotANumber(elevations);
  const RefinedPattern fine(grid);
  const RefinedPattern coarse(grid.Coarsened());
  RefinedIntegral integral = AverageGainOf(fine, coarse);
  for (const double t : elevations) {
    if (!(t >= 0.0 && t <= 90.0)) {
      integral.Rows.push_back({t, kNotANumber, kNotANumber});
      continue;
    }
    const long double value = UniformTemperature(fine.Split(t), sky, earth);
    const long double rough = UniformTemperature(coarse.Split(t), sky, earth);
    integral.Rows.push_back({t, value, Estimate(value, rough)});
  }
  return integral;
}

RefinedIntegral IntegrateBrightness(const GainGrid& grid, std::span<const double> elevations,
                                    const ElevationBrightness& brightness, const GainFactor* factor,
                                    unsigned workers) {
  if (!grid.Coarsenable()) return NotANumber(elevations);
  const RefinedPattern fine(grid, RefinedPattern::Use::Brightness);
  const RefinedPattern coarse(grid.Coarsened(), RefinedPattern::Use::Brightness);
  if (factor == nullptr) return IntegrateBrightness(fine, coarse, elevations, brightness, workers);
  std::vector<ElevationPoints> finePoints;
  std::vector<ElevationPoints> coarsePoints;
  for (const double t : elevations) {
    const bool inRange = t >= 0.0 && t <= 90.0;
    finePoints.push_back(inRange ? fine.PointsAt(t, brightness) : ElevationPoints{});
    coarsePoints.push_back(inRange ? coarse.PointsAt(t, brightness) : ElevationPoints{});
  }
  return FactoredIntegral(fine, coarse, elevations, finePoints, coarsePoints, *factor);
}

namespace {

// Every row from both patterns' column sums and, where a brightness is
// not uniform, their terms.
RefinedIntegral FactoredRows(const RefinedPattern& fine, const RefinedPattern& coarse,
                             std::span<const double> elevations, std::span<const ElevationPoints> finePoints,
                             std::span<const ElevationPoints> coarsePoints, const GainFactor& factor,
                             const FactoredColumns& fineColumns, const FactoredColumns& coarseColumns,
                             const std::vector<double>* fineFactors, const std::vector<double>* coarseFactors) {
  RefinedIntegral integral;
  integral.AverageGain = fineColumns.Total / kFourPi;
  integral.AverageGainError = Estimate(fineColumns.Total, coarseColumns.Total) / kFourPi;
  for (size_t i = 0; i < elevations.size(); ++i) {
    const double t = elevations[i];
    if (!(t >= 0.0 && t <= 90.0)) {
      integral.Rows.push_back({t, kNotANumber, kNotANumber});
      continue;
    }
    const auto sums = [&](const RefinedPattern& pattern, const ElevationPoints& points,
                          const FactoredColumns& columns, const std::vector<double>* factors) {
      if (points.Uniform) return pattern.FactoredIntegral(points, columns, factor);
      return pattern.FactoredIntegral(points, *factors, factor);
    };
    const WeightedIntegral fineSums = sums(fine, finePoints[i], fineColumns, fineFactors);
    const WeightedIntegral coarseSums = sums(coarse, coarsePoints[i], coarseColumns, coarseFactors);
    const long double value = fineSums.Weighted / fineSums.Gain;
    const long double rough = coarseSums.Weighted / coarseSums.Gain;
    integral.Rows.push_back({t, value, Estimate(value, rough, kBrightnessFloor)});
  }
  return integral;
}

}  // namespace

RefinedIntegral FactoredIntegral(const RefinedPattern& fine, const RefinedPattern& coarse,
                                 std::span<const double> elevations, std::span<const ElevationPoints> finePoints,
                                 std::span<const ElevationPoints> coarsePoints, const GainFactor& factor) {
  FactorMemory memory;
  return FactoredIntegral(fine, coarse, elevations, finePoints, coarsePoints, factor, memory);
}

RefinedIntegral FactoredIntegral(const RefinedPattern& fine, const RefinedPattern& coarse,
                                 std::span<const double> elevations, std::span<const ElevationPoints> finePoints,
                                 std::span<const ElevationPoints> coarsePoints, const GainFactor& factor,
                                 FactorMemory& memory) {
  bool uniform = true;
  for (size_t i = 0; i < elevations.size(); ++i) {
    if (elevations[i] >= 0.0 && elevations[i] <= 90.0) uniform = uniform && finePoints[i].Uniform;
  }
  if (!uniform)
    return FactoredIntegral(fine, coarse, elevations, finePoints, coarsePoints, factor, fine.WholeFactors(factor),
                            coarse.WholeFactors(factor));
  fine.ColumnSums(factor, memory, memory.Fine);
  coarse.ColumnSums(factor, memory, memory.Coarse);
  return FactoredRows(fine, coarse, elevations, finePoints, coarsePoints, factor, memory.Fine, memory.Coarse, nullptr,
                      nullptr);
}

RefinedIntegral FactoredIntegral(const RefinedPattern& fine, const RefinedPattern& coarse,
                                 std::span<const double> elevations, std::span<const ElevationPoints> finePoints,
                                 std::span<const ElevationPoints> coarsePoints, const GainFactor& factor,
                                 const std::vector<double>& fineFactors, const std::vector<double>& coarseFactors) {
  return FactoredRows(fine, coarse, elevations, finePoints, coarsePoints, factor, fine.ColumnSums(fineFactors),
                      coarse.ColumnSums(coarseFactors), &fineFactors, &coarseFactors);
}

RefinedIntegral IntegrateBrightness(const RefinedPattern& fine, const RefinedPattern& coarse,
                                    std::span<const double> elevations, const ElevationBrightness& brightness,
                                    unsigned workers) {
  // The brightness at every point of both grids from a table of it: far
  // within the estimates (the table agrees with it to 1e-11), in a sixth of
  // the time an atmosphere or a profile takes asked at every point.
  const TabulatedBrightness tabulated(brightness);
  RefinedIntegral integral = AverageGainOf(fine, coarse);
  integral.Rows.resize(elevations.size());
  const auto row = [&](size_t i) {
    const double t = elevations[i];
    if (!(t >= 0.0 && t <= 90.0)) {
      integral.Rows[i] = {t, kNotANumber, kNotANumber};
      return;
    }
    const WeightedIntegral fineSums = fine.BrightnessIntegral(t, tabulated);
    const WeightedIntegral coarseSums = coarse.BrightnessIntegral(t, tabulated);
    const long double value = fineSums.Weighted / fineSums.Gain;
    const long double rough = coarseSums.Weighted / coarseSums.Gain;
    integral.Rows[i] = {t, value, Estimate(value, rough, kBrightnessFloor)};
  };
  // Each worker takes every count-th elevation, so that the dearer ones
  // near the zenith are shared. A whole `velk --integration refined` of a
  // step-1 table on a shared machine of 15 processors: 0.26 x the time on
  // one thread against an atmosphere (0.20 s against 0.76 s), 0.23 x
  // against the example's profile (0.20 s against 0.87 s; medians of 9
  // alternating runs).
  const size_t count = std::min<size_t>(std::max(workers, 1u), elevations.size());
  RunPartsOnWorkers(static_cast<int>(count), [&](int worker) {
    for (size_t i = static_cast<size_t>(worker); i < elevations.size(); i += count) row(i);
  });
  return integral;
}

}  // namespace velk
