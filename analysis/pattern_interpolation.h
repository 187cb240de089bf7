// The gain between the samples of a far-field table: a cubic in linear power
// through four samples in each direction (Catmull-Rom: it passes through the
// samples, its slope is continuous from cell to cell, and it reproduces
// quadratics), periodic in azimuth and continued over the poles along the
// great circle, so that a 16 dBi beam sampled at 3 degrees is integrated to
// about 0.01 % where a bilinear interpolation errs by 0.3 %.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/gain_grid.h"

namespace velk {

// The weights of the samples at -1, 0, 1 and 2 for a point u (0 <= u <= 1)
// between samples 0 and 1; they sum to 1. Over the whole cell they integrate
// to -1/24, 13/24, 13/24, -1/24.
// Inlined always: the integrals call it at every point.
template <typename Real>
[[gnu::always_inline]] inline std::array<Real, 4> CubicWeights(Real u) {
  const Real u2 = u * u;
  const Real u3 = u2 * u;
  // Halved by a product, exact like the division and many times faster on
  // the x87 unit.
  const Real half = 0.5;
  return {(-u3 + 2 * u2 - u) * half, (3 * u3 - 5 * u2 + 2) * half, (-3 * u3 + 4 * u2 + u) * half,
          (u3 - u2) * half};
}

// Where a coordinate in degrees falls on a grid of the step: the cell's
// first sample and the place within the cell (0 <= Along <= 1), from the
// offset from the grid's first line. The offset is held to the grid and cut
// to a whole cell, at most cells - 1, so that the last line belongs to the
// cell below it with Along 1.
template <typename Real>
struct GridPlace {
  int Cell;
  Real Along;
};
template <typename Real>
GridPlace<Real> PlaceOnGrid(Real offset, int step, int cells) {
  Real x = offset / step;
  if (!(x > 0)) x = 0;  // NaN too: no cell index from it
  if (x > cells) x = cells;
  // x >= 0: the conversion cuts it as floor would. An extended value goes
  // through a double, whose conversion needs no change of the x87 control
  // word (that change took half the time of an interpolated gain); a double
  // rounded up to the next whole number is taken back down.
  int whole = static_cast<int>(static_cast<double>(x));
  if (whole > x) --whole;
  const int cell = std::min(whole, cells - 1);
  return {cell, x - cell};
}

// The interpolated linear gain at pattern elevation e (-90 <= e <= 90) and
// azimuth a (any, taken modulo 360), in degrees.
inline long double InterpolatedGain(const GainGrid& grid, long double elevation, long double azimuth) {
  const int step = grid.Step();
  // Within a turn either way fmod gives the azimuth itself, without its call.
  long double turned = azimuth > -360.0L && azimuth < 360.0L ? azimuth : std::fmod(azimuth, 360.0L);
  if (turned < 0.0L) turned += 360.0L;
  const GridPlace<long double> row = PlaceOnGrid(elevation + 90.0L, step, grid.Rows() - 1);
  const GridPlace<long double> column = PlaceOnGrid(turned, step, grid.Columns());
  const std::array<long double, 4> we = CubicWeights(row.Along);
  const std::array<long double, 4> wa = CubicWeights(column.Along);
  // The samples of GainGrid::Continued, their indices wrapped by a test
  // rather than a division at each of the 16 (a sun's disc takes the gain
  // at some 500 points).
  const int rows = grid.Rows();
  const int columns = grid.Columns();
  int around[4];
  for (int n = 0; n < 4; ++n) {
    int c = column.Cell - 1 + n;
    if (c < 0) c += columns;
    if (c >= columns) c -= columns;
    around[n] = c;
  }
  long double sum = 0.0L;
  for (int m = 0; m < 4; ++m) {
    int r = row.Cell - 1 + m;
    int over = 0;  // half a turn of azimuth beyond a pole
    if (r < 0) {
      r = -r;
      over = columns / 2;
    } else if (r >= rows) {
      r = 2 * (rows - 1) - r;
      over = columns / 2;
    }
    long double along = 0.0L;
    for (int n = 0; n < 4; ++n) {
      int c = around[n] + over;
      if (c >= columns) c -= columns;
      along += wa[n] * grid.At(r, c);
    }
    sum += we[m] * along;
  }
  return sum;
}

}  // namespace velk
