// The refined integral of a far-field table: the table taken as samples of a
// continuous pattern, interpolated between them (pattern_interpolation.h),
// integrated over every cell with its exact solid angle and split where the
// horizon of the raised antenna really runs, at any antenna elevation.
//
// Definitions. A direction has pattern elevation e and azimuth a (degrees;
// e = 0, a = 0 is the boresight) and the solid angle dOmega = cos e de da
// (radians). Raised to the antenna elevation t (0 <= t <= 90), the antenna
// sees that direction at the world elevation
//   el = asin(sin e cos t + cos e cos a sin t),
// so that the horizon at azimuth a is tan e = -cos a tan t: the sky lies
// above it and the earth below it, decided by that geometry and never by the
// sign of a rounded elevation (a direction exactly on it is of measure zero).
// With G the interpolated linear gain and T the brightness temperature in
// each direction:
//   average gain         = integral of G dOmega / (4 pi)
//   pattern temperature  = integral of G T dOmega / integral of G dOmega
// (the loss and total temperatures and G/T are the results' to make from
// these: loss = (1 - efficiency) T_phys, total = efficiency pattern + loss).
//
// Each value comes with an error estimate, the difference between the
// integral of the table's grid and that of the grid of twice its step
// (every other sample). The integral converges with the fourth power of the
// step on a smooth pattern and with its square where the pattern has a
// corner (a beam cut off behind), so the difference is some 3 to 15 times
// the finer integral's error. It is never less than the rounding of the
// sums, 1e-15 of the value, nor for a brightness of the world elevation
// than its own quadrature's convergence next to the horizon, 1e-7.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/gain_grid.h"
#include "sky/elevation_brightness.h"

namespace velk {

struct RefinedRow {
  double Elevation;                // t, degrees, as asked
  long double PatternTemperature;  // K
  long double Error;               // K, the estimate of how far it may be from the converged integral
};

struct RefinedIntegral {
  long double AverageGain;  // linear
  long double AverageGainError;
  std::vector<RefinedRow> Rows;  // one per elevation asked, in that order
};

// A factor of the gain known in every direction (an array's factor), taken
// exactly at every point where the brightness integral takes the
// interpolated gain. The direction's unit vector in the pattern's frame: x
// along the boresight, y towards azimuth 90, z up.
class GainFactor {
 public:
  virtual ~GainFactor() = default;
  virtual double At(double x, double y, double z) const = 0;
  // Whether At(x, -y, z) is At(x, y, z): the directions at azimuths a and
  // -a then share it, taken once for both.
  virtual bool EvenAcross() const { return false; }
  // Whether At(x, y, -z) is At(x, y, z), as for the elevations e and -e;
  // asked only of a factor even across too.
  virtual bool EvenUp() const { return false; }
  // out[i] = At(x[i], y[i], z[i]) for i < n, for a factor that takes
  // several directions side by side faster than one by one.
  virtual void AtEach(size_t n, const double* x, const double* y, const double* z, double* out) const {
    for (size_t i = 0; i < n; ++i) out[i] = At(x[i], y[i], z[i]);
  }
  // The same for n directions of one height z, a row of one elevation.
  virtual void AtHeight(size_t n, const double* x, const double* y, double z, double* out) const {
    for (size_t i = 0; i < n; ++i) out[i] = At(x[i], y[i], z);
  }
};

// The integrals of G T dOmega and of G dOmega, at the same points.
struct WeightedIntegral {
  long double Weighted;
  long double Gain;
};

// The points of the brightness integral at one antenna elevation, made once
// for a sweep of factors of the gain: the whole cells' points are the
// pattern's own, with the brightness at each (the cells that are not whole
// at this elevation marked apart), or under a uniform brightness only their
// runs along each column; the band's and the near cells' points
// with their directions, their weights (the rule's, the interpolated G,
// cos e and the piece's size) and the weights times the brightness. Under a
// uniform brightness the band is only the cells the horizon cuts, its lines'
// segments at three points, and no cell is a near one: nothing there changes
// near the horizon but the side, which the cut follows.
struct ElevationPoints {
  // Under a uniform brightness the whole cells need no brightness of their
  // own, only their side: the runs of them along a column on one side of
  // the horizon, cells First ... End - 1, in place of the two below.
  struct WholeRun {
    int Column;
    int First;
    int End;
    bool Above;
  };
  bool Uniform = false;
  double Sky = 0.0;
  double Earth = 0.0;
  std::vector<WholeRun> Runs;
  std::vector<double> WholeBrightness;  // [column][row of cells][point]
  std::vector<uint8_t> WholeCells;      // [column][row of cells]: 1 where integrated at its points
  std::vector<double> X, Y, Z;
  std::vector<double> Weight;
  std::vector<double> Weighted;
};

// The whole cells' terms of G F dOmega summed over each cell and then
// along each column from the south pole, in extended: a run of cells is the
// difference of two sums (rounded to some 1e-19 of the column's sum, far
// below a double's digits). Total is the integral over the sphere, the
// columns' sums added.
struct FactoredColumns {
  std::vector<long double> FromSouth;  // [column][row]: the cells below the row, rows 0 ... cells
  long double Total = 0.0L;
};

// The memory the whole cells' sums of a factor take, kept by a worker for
// its next factor: taken and given back at every spacing of a sweep, it
// cost a fifth of the sweep's time in the kernel (its pages faulted in and
// unmapped again, every other processor told).
struct FactorMemory {
  std::vector<double> X, Y, Z, Factors, CellSums;
  FactoredColumns Fine, Coarse;
};

// The integrals of G dOmega over the sky and over the earth.
struct SkyAndEarth {
  long double Sky;
  long double Earth;
};

// The integrals of one grid that do not depend on the antenna elevation,
// made once: for every azimuth of the grid, the integral of the interpolated
// gain (along that azimuth) times cos e over each row of cells, summed from
// either pole, so that only the cells the horizon crosses are integrated
// for each elevation.
class RefinedPattern {
 public:
  // With Brightness the interpolated gain at the points of every whole cell
  // is made too, for BrightnessIntegral and the factored integrals below.
  // Parts: each whole cell and each piece of the horizon's band cut into
  // parts x parts, for a factor that changes faster than the table's step
  // (an array several wavelengths wide); 1 for the gain alone. The cells'
  // points are made on that many workers (the same bits for any count).
  enum class Use { Uniform, Brightness };
  explicit RefinedPattern(GainGrid grid, Use use = Use::Uniform, int parts = 1, unsigned workers = 1);

  const GainGrid& Grid() const { return grid_; }

  // The integral of G dOmega over the whole sphere.
  long double GainIntegral() const { return gainIntegral_; }

  // The integral of G dOmega over the sky and the earth of the antenna at
  // elevation t. A pattern symmetric about its horizontal plane gives, at
  // t = 0, two bit-identical halves.
  SkyAndEarth Split(long double elevation) const;

  // The integrals of G T dOmega and G dOmega at elevation t, for a pattern
  // made for Use::Brightness. Every cell more than 4 degrees from the
  // horizon is integrated at 3 x 3 points (in each of its parts); those
  // nearer along lines of constant azimuth, each side of the horizon apart,
  // finer towards it, or (beside an azimuth the horizon runs nearly along)
  // in 4 x 4 parts.
  WeightedIntegral BrightnessIntegral(long double elevation, const ElevationBrightness& brightness) const;

  // The whole cells' points, for a pattern made for Use::Brightness.
  size_t PointCount() const { return pointWeights_.size(); }
  // The same integral's points (under a uniform brightness those of its
  // own rule, above), for a pattern made for Use::Brightness.
  ElevationPoints PointsAt(long double elevation, const ElevationBrightness& brightness) const;
  // The factor at every whole cell's point times the point's weight (the
  // rule's, G and cos e), in their order: the terms of G F dOmega, made
  // once for every elevation.
  std::vector<double> WholeFactors(const GainFactor& factor) const;
  // The column sums of those terms, made once for every elevation.
  FactoredColumns ColumnSums(const std::vector<double>& wholeFactors) const;
  // The same bits from the factor itself, its terms not kept: all that
  // points made under a uniform brightness take of the whole cells; into
  // the columns given, in the memory given.
  void ColumnSums(const GainFactor& factor, FactorMemory& memory, FactoredColumns& into) const;
  // The integrals of G F T dOmega and G F dOmega at the points' elevation.
  WeightedIntegral FactoredIntegral(const ElevationPoints& points, const std::vector<double>& wholeFactors,
                                    const GainFactor& factor) const;
  // The same integrals at points made under a uniform brightness, from the
  // column sums.
  WeightedIntegral FactoredIntegral(const ElevationPoints& points, const FactoredColumns& columns,
                                    const GainFactor& factor) const;

 private:
  void MakeCellPoints(unsigned workers);
  // cell(column, k, f, stride, targets) with the factor at the point
  // (p, q) of the cell k of the column f[p stride + q], for every such
  // cell of a factor that is not even, of half the columns for one even
  // across (targets 2: the cell of the column columns - 1 - column too, at
  // its point (p, side - 1 - q)) and of half the rows too for one even up
  // (targets 4: with the cells cells - 1 - k of both columns, at their
  // points (side - 1 - p, q) and (side - 1 - p, side - 1 - q)); targets a
  // std::integral_constant.
  template <typename Cell>
  void ForEachCellFactor(const GainFactor& factor, FactorMemory& memory, const Cell& cell) const;
  // For any brightness, and for a table of one with its look-ups inline;
  // recording the points a sweep of factors keeps, or integrating.
  template <bool kRecord, typename Brightness>
  WeightedIntegral Integrate(long double elevation, const Brightness& brightness, ElevationPoints* points) const;
  template <bool kRecord, typename Brightness>
  WeightedIntegral NearCell(int column, int cell, double sinT, double cosT, const Brightness& brightness, bool above,
                            ElevationPoints* points) const;

  GainGrid grid_;
  int parts_;
  // [column][row + 1]: the grid's gains with one row continued over either
  // pole, -1 <= row <= Rows(), for the cubics' samples without a test; in
  // doubles, like the sums below, for the work along the horizon.
  std::vector<double> padded_;
  std::vector<long double> cellWeights_;  // [row of cells][4]: the weights of the cubic's samples in its integral
  std::vector<double> fromSouth_;         // [column][row]: the cells below the row, summed in extended
  std::vector<double> fromNorth_;         // [column][row]: the cells above it
  long double gainIntegral_;
  // The 3 x 3 points of every whole cell (of each of its parts): [column]
  // [row of cells][point] the weight times G cos e, and the sine and cosine
  // of each point's elevation and the cosine and sine of its azimuth; in
  // doubles, summed in extended.
  std::vector<double> pointWeights_;
  std::vector<double> pointSines_;
  std::vector<double> pointCosines_;
  std::vector<double> pointAzimuthCosines_;
  std::vector<double> pointAzimuthSines_;
};

// The integral of G dOmega over the disc of the radius (degrees, up to 10)
// around the boresight, the interpolated pattern integrated in polar
// coordinates about it: a source's disc (the Sun, the Moon) seen by the
// antenna pointed at it. No grid gives NaN.
long double DiscGainIntegral(const GainGrid& grid, long double radius);

// The average gain over the sphere of the patterns of a grid and of its
// coarsened grid, with its estimate, and no rows.
RefinedIntegral AverageGainOf(const RefinedPattern& fine, const RefinedPattern& coarse);

// The average gain and the pattern temperature at each elevation against a
// uniform sky over a uniform earth, with their estimates. The grid's step
// is 1, 2 or 3 degrees (any step whose double divides 180; no grid, or any
// other, gives NaN throughout); an elevation outside 0 ... 90 (or NaN)
// gives a row of NaN.
RefinedIntegral IntegrateUniform(const GainGrid& grid, std::span<const double> elevations, long double sky,
                                 long double earth);

// The same against a brightness of the world elevation, the gain times the
// factor if there is one; the elevations shared among that many threads
// (each row the same bits for any count), which then call the brightness
// and the factor side by side.
RefinedIntegral IntegrateBrightness(const GainGrid& grid, std::span<const double> elevations,
                                    const ElevationBrightness& brightness, const GainFactor* factor = nullptr,
                                    unsigned workers = 1);
// The same from the patterns of the grid and of its coarsened grid, made
// for Use::Brightness.
RefinedIntegral IntegrateBrightness(const RefinedPattern& fine, const RefinedPattern& coarse,
                                    std::span<const double> elevations, const ElevationBrightness& brightness,
                                    unsigned workers = 1);
// The same times a factor, from the points of both patterns at every
// elevation (none for an elevation outside 0 ... 90), which a sweep of
// factors makes once.
RefinedIntegral FactoredIntegral(const RefinedPattern& fine, const RefinedPattern& coarse,
                                 std::span<const double> elevations, std::span<const ElevationPoints> finePoints,
                                 std::span<const ElevationPoints> coarsePoints, const GainFactor& factor);
// The same in a worker's memory, kept for its next factor.
RefinedIntegral FactoredIntegral(const RefinedPattern& fine, const RefinedPattern& coarse,
                                 std::span<const double> elevations, std::span<const ElevationPoints> finePoints,
                                 std::span<const ElevationPoints> coarsePoints, const GainFactor& factor,
                                 FactorMemory& memory);
// The same from the factor at both patterns' whole cells' points
// (WholeFactors), which a sweep done a group of elevations at a time keeps
// where the brightness is not uniform.
RefinedIntegral FactoredIntegral(const RefinedPattern& fine, const RefinedPattern& coarse,
                                 std::span<const double> elevations, std::span<const ElevationPoints> finePoints,
                                 std::span<const ElevationPoints> coarsePoints, const GainFactor& factor,
                                 const std::vector<double>& fineFactors, const std::vector<double>& coarseFactors);

}  // namespace velk
