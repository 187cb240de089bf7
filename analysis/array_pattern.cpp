// The array's factor, its integral over the sky and the earth for a sweep of
// spacings, the search for its side lobe, and its gains on the table's grid.
// A sweep makes the interpolated gains at the integral's points once and
// only the factor again for each spacing.
#include "analysis/array_pattern.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "analysis/pattern_interpolation.h"
#include "elementary/angles.h"
#include "elementary/decibels.h"
#include "elementary/degree_trig.h"
#include "elementary/worker_parts.h"

namespace velk {

namespace {

// The series of sin x and cos x for |x| <= pi/4 in doubles, whose first
// omitted terms (x^19 / 19!, x^18 / 18!) are below 2^-58 there: the factor
// needs a double's accuracy, at a fraction of the extended kernels' time,
// and plain products and sums give the same bits on every system. The
// divisions are products by the reciprocals, many times faster.
double SmallSine(double x) {
  constexpr double k3 = 1.0 / 6, k5 = 1.0 / 20, k7 = 1.0 / 42, k9 = 1.0 / 72, k11 = 1.0 / 110, k13 = 1.0 / 156,
                   k15 = 1.0 / 210, k17 = 1.0 / 272;
  const double x2 = x * x;
  return x * (1 - x2 * k3 * (1 - x2 * k5 * (1 - x2 * k7 * (1 - x2 * k9 * (1 - x2 * k11 *
                                                                           (1 - x2 * k13 * (1 - x2 * k15 *
                                                                                                (1 - x2 * k17))))))));
}
double SmallCosine(double x) {
  constexpr double k2 = 1.0 / 2, k4 = 1.0 / 12, k6 = 1.0 / 30, k8 = 1.0 / 56, k10 = 1.0 / 90, k12 = 1.0 / 132,
                   k14 = 1.0 / 182, k16 = 1.0 / 240;
  const double x2 = x * x;
  return 1 - x2 * k2 * (1 - x2 * k4 * (1 - x2 * k6 * (1 - x2 * k8 * (1 - x2 * k10 *
                                                                    (1 - x2 * k12 * (1 - x2 * k14 *
                                                                                         (1 - x2 * k16)))))));
}

// cos(2 pi u) where a double may be a half turn: u less its nearest
// integer is exact, and the quarter and eighth turns reduce it exactly to
// 0 ... pi/4. From 2^52 on every double is a whole number of turns.
double CosineOfLargeTurns(double u) {
  constexpr double kTwoPiDouble = 6.28318530717958647692;
  if (!(std::fabs(u) < 4503599627370496.0)) return std::isfinite(u) ? 1.0 : std::numeric_limits<double>::quiet_NaN();
  const double whole = static_cast<double>(static_cast<long long>(u < 0.0 ? u - 0.5 : u + 0.5));
  double r = std::fabs(u - whole);  // 0 ... 1/2, up to the rounding of u + 0.5
  bool negated = false;
  if (r > 0.25) {
    r = std::max(0.5 - r, 0.0);  // cos(2 pi r) = -cos(2 pi (1/2 - r)), exact
    negated = true;
  }
  const double c = r > 0.125 ? SmallSine((0.25 - r) * kTwoPiDouble) : SmallCosine(r * kTwoPiDouble);
  return negated ? -c : c;
}

// cos(2 pi u) = -sin(2 pi (r - 1/4)), r = |u - round(u)| in 0 ... 1/2, by
// the sine's series to x^21 on |x| <= pi/2 (its first omitted term is below
// 2e-18): no branch to mispredict at every point of the integral, where the
// reduced angle's quadrant is as good as random, and the series summed by
// pairs of pairs (Estrin's scheme), a few products deep rather than eleven.
// Adding and taking away 1.5 2^52 rounds to the nearest integer in any
// double below 2^51. For a double, or for two side by side (a Pair below),
// each lane with the same bits; |u| < 2^51 in each.
template <typename Value>
inline Value CosineOfTurnsSeries(Value u) {
  constexpr double kTwoPiDouble = 6.28318530717958647692;
  constexpr double kRounder = 6755399441055744.0;
  // (-1)^n / (2n + 1)!
  constexpr double c1 = -1.0 / 6, c2 = 1.0 / 120, c3 = -1.0 / 5040, c4 = 1.0 / 362880, c5 = -1.0 / 39916800,
                   c6 = 1.0 / 6227020800.0, c7 = -1.0 / 1307674368000.0, c8 = 1.0 / 355687428096000.0,
                   c9 = -1.0 / 121645100408832000.0, c10 = 1.0 / 51090942171709440000.0;
  const Value whole = (u + kRounder) - kRounder;
  const Value off = u - whole;
  const Value x = ((off < 0.0 ? -off : off) - 0.25) * kTwoPiDouble;
  const Value t = x * x;
  const Value t2 = t * t;
  const Value t4 = t2 * t2;
  const Value t8 = t4 * t4;
  const Value low = (1 + c1 * t) + (c2 + c3 * t) * t2;
  const Value middle = (c4 + c5 * t) + (c6 + c7 * t) * t2;
  const Value high = (c8 + c9 * t) + c10 * t2;
  return -(x * ((low + middle * t4) + high * t8));
}

double CosineOfTurns(double u) {
  if (!(std::fabs(u) < 2251799813685248.0)) return CosineOfLargeTurns(u);
  return CosineOfTurnsSeries(u);
}

// Two doubles side by side, whose sums and products are each lane's own:
// the same bits as the scalar code, in half the instructions.
using Pair = double __attribute__((vector_size(16)));

// ArrayFactor::Row of both lanes.
inline Pair RowPair(int copies, double spacing, Pair s) {
  if (copies <= 1) return Pair{1.0, 1.0};
  const Pair u = spacing * s;
  constexpr double kLargest = 2251799813685248.0;
  if (!(std::fabs(u[0]) < kLargest && std::fabs(u[1]) < kLargest))
    return Pair{ArrayFactor::Row(copies, spacing, s[0]), ArrayFactor::Row(copies, spacing, s[1])};
  const Pair c = CosineOfTurnsSeries(u);
  Pair previous = Pair{1.0, 1.0};
  Pair current = c;
  Pair sum = Pair{1.0, 1.0} * copies;
  for (int p = 1; p < copies; ++p) {
    sum += 2.0 * (copies - p) * current;
    const Pair next = 2.0 * c * current - previous;
    previous = current;
    current = next;
  }
  return sum < 0.0 ? Pair{0.0, 0.0} : sum;
}

// The memory the points of a group of elevations may take, and what a
// whole cell's point takes of it: its brightness, and the band's points,
// about as many as the whole cells' at any parts, five values each.
constexpr size_t kPointsBudget = size_t{1} << 28;
constexpr size_t kBytesPerPoint = 6 * sizeof(double);

// Beyond this many parts the whole cells' points (9 parts^2 each, and the
// factor at each for every worker) outgrow the memory a sweep may take: an
// array wider than half a period a part at this many (57 wavelengths of
// extent at step 3, 172 at step 1) is integrated with fewer parts than it
// asks for.
constexpr int kMostParts = 6;

// The search grid of the side lobe: this many points per degree at least,
// enough for the element's own lobes at any step, and at most, which keeps
// the grid within a few tens of megabytes.
constexpr int kLeastSearchPoints = 1;
constexpr int kMostSearchPoints = 10;

// A grid of directions fine enough for the factor's lobes, with the
// interpolated gain at each, made once for a sweep: rows of pattern
// elevation -90 ... 90, columns of azimuth -180 ... 180 - 1 / K.
class LobeSearch {
 public:
  // Its rows shared among that many workers (the same bits for any count).
  LobeSearch(const GainGrid& grid, const ArrayLayout& layout, const ArraySpacing& largest, unsigned workers) {
    // Four points at least across the half width of the factor's main
    // lobe, 1 / (N d) radians.
    const double widest = std::max(layout.Across * largest.Across, layout.Up * largest.Up);
    perDegree_ = static_cast<int>(std::clamp(std::ceil(4.0 * widest * 3.14159265358979323846 / 180.0),
                                             static_cast<double>(kLeastSearchPoints),
                                             static_cast<double>(kMostSearchPoints)));
    rows_ = 180 * perDegree_ + 1;
    columns_ = 360 * perDegree_;
    gains_.resize(static_cast<size_t>(rows_) * columns_);
    across_.resize(gains_.size());
    up_.resize(rows_);
    // The interpolation's cubic, first along each of the table's azimuths
    // to the search's elevations, then along the search's rows.
    const int step = grid.Step();
    const int cells = grid.Rows() - 1;
    // Each search column's cubic weights and the table's columns they take.
    std::vector<double> azimuthSines(columns_);
    std::vector<std::array<long double, 4>> azimuthWeights(columns_);
    std::vector<std::array<int, 4>> azimuthColumns(columns_);
    for (int c = 0; c < columns_; ++c) {
      const long double a = -180.0L + static_cast<long double>(c) / perDegree_;
      azimuthSines[c] = static_cast<double>(Sine(a * (kPi / 180.0L)));
      const GridPlace<long double> place = PlaceOnGrid(a < 0.0L ? a + 360.0L : a, step, grid.Columns());
      azimuthWeights[c] = CubicWeights(place.Along);
      for (int n = 0; n < 4; ++n) azimuthColumns[c][n] = (place.Cell - 1 + n + grid.Columns()) % grid.Columns();
    }
    const int parts = static_cast<int>(std::clamp<unsigned>(workers, 1u, static_cast<unsigned>(rows_)));
    RunPartsOnWorkers(parts, [&](int part) {
      std::vector<double> along(grid.Columns());  // the gain at the row's elevation on each table azimuth
      for (int r = part; r < rows_; r += parts) {
        const GridPlace<long double> place = PlaceOnGrid(static_cast<long double>(r) / perDegree_, step, cells);
        const std::array<long double, 4> we = CubicWeights(place.Along);
        for (int c = 0; c < grid.Columns(); ++c) {
          long double g = 0.0L;
          for (int m = 0; m < 4; ++m) g += we[m] * grid.Continued(place.Cell - 1 + m, c);
          along[c] = static_cast<double>(g);
        }
        const long double e = -90.0L + static_cast<long double>(r) / perDegree_;
        const long double radians = e * (kPi / 180.0L);
        const double cosE = r == 0 || r == rows_ - 1 ? 0.0 : static_cast<double>(Cosine(radians));
        up_[r] = static_cast<double>(Sine(radians));
        for (int c = 0; c < columns_; ++c) {
          const std::array<long double, 4>& wa = azimuthWeights[c];
          long double g = 0.0L;
          for (int n = 0; n < 4; ++n) g += wa[n] * along[azimuthColumns[c][n]];
          gains_[static_cast<size_t>(r) * columns_ + c] = static_cast<double>(g);
          across_[static_cast<size_t>(r) * columns_ + c] = cosE * azimuthSines[c];
        }
      }
    });
  }

  // What a search takes besides the grid, kept by each worker for its
  // spacings.
  struct Scratch {
    std::vector<double> Factors;  // [row][column] of a quarter of the grid
    std::vector<uint8_t> Main;
    std::unique_ptr<uint32_t[]> Pending;
    size_t PendingSize = 0;
  };

  SideLobe Find(const ArrayLayout& layout, const ArraySpacing& spacing, Scratch& scratch) const {
    // The factor is even across and up: the column at azimuth -a (columns
    // - c) takes that of the column at a (c), from -180 to 0, and the row
    // at elevation -e (rows - 1 - r) that of the row at e, from -90 to 0,
    // a quarter of the factors for the whole grid, each within the
    // rounding of its own direction. G AF is made from them where it is
    // asked, never kept for the whole grid: a grid's worth of values to
    // write and read again took as long as the factors.
    const int half = columns_ / 2;
    const size_t stride = static_cast<size_t>(half) + 2;
    std::vector<double>& factors = scratch.Factors;
    factors.resize(static_cast<size_t>(rows_ / 2 + 1) * stride);
    for (int r = 0; r <= rows_ / 2; ++r) {
      const double up = ArrayFactor::Row(layout.Up, spacing.Up, up_[r]);
      const double* y = &across_[static_cast<size_t>(r) * columns_];
      double* row = &factors[static_cast<size_t>(r) * stride];
      // An even count of columns, taken in pairs.
      for (int c = 0; c <= half; c += 2) {
        const Pair f = up * RowPair(layout.Across, spacing.Across, Pair{y[c], y[c + 1]});
        row[c] = f[0];
        row[c + 1] = f[1];
      }
    }
    const auto value = [&](int r, int c) {
      const int fr = std::min(r, rows_ - 1 - r);
      const int fc = c <= half ? c : columns_ - c;
      return gains_[static_cast<size_t>(r) * columns_ + c] * factors[static_cast<size_t>(fr) * stride + fc];
    };
    // The main lobe: every point reached from the boresight without rising.
    // Each point is taken at most once, so the pending points, each its row
    // and column, never outnumber the grid's; a neighbour is pushed without
    // a branch, which its value makes as good as random.
    const size_t points = gains_.size();
    std::vector<uint8_t>& main = scratch.Main;
    main.assign(points, 0);
    const int boresightRow = 90 * perDegree_;
    const int boresightColumn = 180 * perDegree_;
    // Left as allocated: only the part the flood reaches is ever touched.
    if (scratch.PendingSize < points) {
      scratch.Pending.reset(new uint32_t[points]);
      scratch.PendingSize = points;
    }
    uint32_t* pending = scratch.Pending.get();
    size_t top = 0;
    pending[top++] = Packed(boresightRow, boresightColumn);
    main[static_cast<size_t>(boresightRow) * columns_ + boresightColumn] = 1;
    while (top > 0) {
      const uint32_t place = pending[--top];
      const int r = static_cast<int>(place >> 16);
      const int c = static_cast<int>(place & 0xffff);
      const double here = value(r, c);
      ForNeighbours(r, c, [&](int nr, int nc) {
        const size_t n = static_cast<size_t>(nr) * columns_ + nc;
        const int take = static_cast<int>(main[n] == 0) & static_cast<int>(value(nr, nc) <= here);
        main[n] = static_cast<uint8_t>(main[n] | take);
        pending[top] = Packed(nr, nc);
        top += take;
      });
    }
    // The strongest point outside the main lobe is a peak, the first of its
    // value the first peak of it: its neighbours outside are no higher, and
    // those inside are lower, or the flood would have taken it.
    SideLobe lobe;
    double strongest = 0.0;
    int where = -1;
    for (int r = 0; r < rows_; ++r) {
      const uint8_t* inside = &main[static_cast<size_t>(r) * columns_];
      for (int c = 0; c < columns_; ++c) {
        if (inside[c]) continue;
        const double v = value(r, c);
        if (!(v > strongest)) continue;
        strongest = v;
        where = r * columns_ + c;
      }
    }
    if (where >= 0) {
      lobe.Found = true;
      lobe.Decibels = ToDecibels(static_cast<long double>(strongest) / value(boresightRow, boresightColumn));
      const int r = where / columns_;
      const int c = where % columns_;
      lobe.Elevation = -90.0 + static_cast<double>(r) / perDegree_;
      lobe.Azimuth = c == 0 ? 180.0 : -180.0 + static_cast<double>(c) / perDegree_;
    }
    return lobe;
  }

 private:
  // A row and a column in one word: the grid has fewer than 2^16 of each.
  static uint32_t Packed(int r, int c) { return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(c); }

  // The eight neighbours' rows and columns, around in azimuth, none beyond
  // the poles.
  template <typename Visit>
  void ForNeighbours(int r, int c, const Visit& visit) const {
    const int left = c == 0 ? columns_ - 1 : c - 1;
    const int right = c + 1 == columns_ ? 0 : c + 1;
    for (int nr = std::max(r - 1, 0); nr <= std::min(r + 1, rows_ - 1); ++nr) {
      visit(nr, left);
      if (nr != r) visit(nr, c);
      visit(nr, right);
    }
  }

  int perDegree_ = 0;
  int rows_ = 0;
  int columns_ = 0;
  std::vector<double> gains_;   // [row][column]: the interpolated G
  std::vector<double> across_;  // [row][column]: y = cos e sin a
  std::vector<double> up_;      // [row]: z = sin e
};

}  // namespace

double ArrayFactor::Row(int copies, double spacing, double s) {
  if (copies <= 1) return 1.0;
  const double c = CosineOfTurns(spacing * s);
  // cos(p x) = 2 c cos((p - 1) x) - cos((p - 2) x).
  double previous = 1.0;
  double current = c;
  double sum = copies;
  for (int p = 1; p < copies; ++p) {
    sum += 2.0 * (copies - p) * current;
    const double next = 2.0 * c * current - previous;
    previous = current;
    current = next;
  }
  return std::max(sum, 0.0);
}

void ArrayFactor::AtEach(size_t n, const double*, const double* y, const double* z, double* out) const {
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const Pair f = RowPair(layout_.Across, spacing_.Across, Pair{y[i], y[i + 1]}) *
                   RowPair(layout_.Up, spacing_.Up, Pair{z[i], z[i + 1]});
    out[i] = f[0];
    out[i + 1] = f[1];
  }
  for (; i < n; ++i) out[i] = Row(layout_.Across, spacing_.Across, y[i]) * Row(layout_.Up, spacing_.Up, z[i]);
}

void ArrayFactor::AtHeight(size_t n, const double*, const double* y, double z, double* out) const {
  const double up = Row(layout_.Up, spacing_.Up, z);
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const Pair f = RowPair(layout_.Across, spacing_.Across, Pair{y[i], y[i + 1]}) * up;
    out[i] = f[0];
    out[i + 1] = f[1];
  }
  for (; i < n; ++i) out[i] = Row(layout_.Across, spacing_.Across, y[i]) * up;
}

double ArrayFactor::At(double, double y, double z) const {
  if (!(z == lastZ_)) {
    upFactor_ = Row(layout_.Up, spacing_.Up, z);
    lastZ_ = z;
  }
  return Row(layout_.Across, spacing_.Across, y) * upFactor_;
}

namespace {

// Half a period of the fastest term a part.
double PartsAskedFor(const ArrayLayout& layout, const ArraySpacing& largest, int step) {
  const double periods = (layout.Across - 1) * largest.Across + (layout.Up - 1) * largest.Up;
  const double cell = step * 3.14159265358979323846 / 180.0;
  return std::ceil(2.0 * periods * cell);
}

}  // namespace

ArraySpacing LargestSpacing(std::span<const ArraySpacing> spacings) {
  ArraySpacing largest;
  for (const ArraySpacing& spacing : spacings) {
    largest.Across = std::max(largest.Across, spacing.Across);
    largest.Up = std::max(largest.Up, spacing.Up);
  }
  return largest;
}

int ArrayParts(const ArrayLayout& layout, const ArraySpacing& largest, int step) {
  // Clamped before it is made an integer, which a vast spacing overflows.
  return static_cast<int>(std::clamp(PartsAskedFor(layout, largest, step), 1.0, static_cast<double>(kMostParts)));
}

bool ArrayResolved(const ArrayLayout& layout, const ArraySpacing& largest, int step) {
  return PartsAskedFor(layout, largest, step) <= kMostParts;
}

namespace {

// The two patterns and the search grid of a sweep, made side by side: each
// is a few milliseconds of work that a single spacing waits for. The fine
// pattern and the search take up to six workers each, the coarse pattern
// two: beyond them their threads' starts cost more than they share (a
// step-2 table's fine pattern alone: 3.7 ms on one, 1.5 ms on four, 1.4 ms
// on eight, 1.5 ms on 13).
struct SweepPatterns {
  SweepPatterns(const GainGrid& grid, const ArrayLayout& layout, const ArraySpacing& largest, unsigned workers) {
    const GainGrid coarseGrid = grid.Coarsened();
    const int parts = static_cast<int>(std::clamp(workers, 1u, 3u));
    RunPartsOnWorkers(parts, [&](int part) {
      for (int i = part; i < 3; i += parts) {
        const unsigned share = std::clamp(workers / 3, 1u, i == 1 ? 2u : 6u);
        if (i == 0)
          Fine.emplace(grid, RefinedPattern::Use::Brightness, ArrayParts(layout, largest, grid.Step()), share);
        else if (i == 1)
          Coarse.emplace(coarseGrid, RefinedPattern::Use::Brightness, ArrayParts(layout, largest, coarseGrid.Step()),
                         share);
        else
          Search.emplace(grid, layout, largest, share);
      }
    });
  }

  std::optional<RefinedPattern> Fine;
  std::optional<RefinedPattern> Coarse;
  std::optional<LobeSearch> Search;
};

// The points of both patterns at each of the elevations (none outside 0 ...
// 90), spread over the workers: they are as much work as a few spacings.
void MakePoints(const RefinedPattern& fine, const RefinedPattern& coarse, std::span<const double> elevations,
                const ElevationBrightness& brightness, unsigned workers, std::vector<ElevationPoints>& finePoints,
                std::vector<ElevationPoints>& coarsePoints) {
  const int jobs = 2 * static_cast<int>(elevations.size());
  const int parts = static_cast<int>(std::clamp<unsigned>(workers, 1u, static_cast<unsigned>(std::max(jobs, 1))));
  RunPartsOnWorkers(parts, [&](int part) {
    for (int i = part; i < jobs; i += parts) {
      const double t = elevations[i / 2];
      if (!(t >= 0.0 && t <= 90.0)) continue;
      if (i % 2 == 0)
        finePoints[i / 2] = fine.PointsAt(t, brightness);
      else
        coarsePoints[i / 2] = coarse.PointsAt(t, brightness);
    }
  });
}

}  // namespace

ArraySweep IntegrateArray(const GainGrid& grid, std::span<const double> elevations,
                          const ElevationBrightness& brightness, const ArrayLayout& layout,
                          std::span<const ArraySpacing> spacings, unsigned workers) {
  ArraySweep sweep;
  std::vector<ArrayIntegral>& integrals = sweep.Spacings;
  integrals.resize(spacings.size());
  if (!grid.Coarsenable()) {
    constexpr long double kNotANumber = std::numeric_limits<long double>::quiet_NaN();
    sweep.Element = IntegrateBrightness(grid, {}, brightness);
    for (ArrayIntegral& integral : integrals) {
      integral.Integral = IntegrateBrightness(grid, elevations, brightness);
      integral.FactoredMaximum = kNotANumber;
    }
    return sweep;
  }
  const ArraySpacing largest = LargestSpacing(spacings);
  const SweepPatterns made(grid, layout, largest, workers);
  const RefinedPattern& fine = *made.Fine;
  const RefinedPattern& coarse = *made.Coarse;
  const LobeSearch& search = *made.Search;
  sweep.Element = AverageGainOf(fine, coarse);
  const long double boresight = grid.At(grid.Rows() / 2, 0);
  const int count = static_cast<int>(spacings.size());
  const int parts = static_cast<int>(std::clamp<unsigned>(workers, 1u, static_cast<unsigned>(std::max(count, 1))));
  // The points of both patterns at a group of elevations at a time, as many
  // as fit the budget; then every spacing at them.
  const size_t perElevation = (fine.PointCount() + coarse.PointCount()) * kBytesPerPoint;
  const size_t group = std::max<size_t>(1, kPointsBudget / std::max<size_t>(perElevation, 1));
  // Where the elevations take several groups, each spacing's factor at the
  // whole cells' points is made once and kept for the groups after the
  // first, if every spacing's fits a quarter of the budget beside the
  // points; otherwise it is made again for each group. Under a uniform
  // brightness only the cells' sums are made, never the factor's terms.
  const size_t factorBytes = (fine.PointCount() + coarse.PointCount()) * sizeof(double);
  const bool keepFactors =
      !brightness.Uniform() && group < elevations.size() && factorBytes * count <= kPointsBudget / 4;
  std::vector<std::vector<double>> fineFactors(keepFactors ? count : 0);
  std::vector<std::vector<double>> coarseFactors(keepFactors ? count : 0);
  for (size_t first = 0; first < elevations.size() || first == 0; first += group) {
    const std::span<const double> some = elevations.subspan(first, std::min(group, elevations.size() - first));
    const int rows = static_cast<int>(some.size());
    std::vector<ElevationPoints> finePoints(rows);
    std::vector<ElevationPoints> coarsePoints(rows);
    MakePoints(fine, coarse, some, brightness, workers, finePoints, coarsePoints);
    RunPartsOnWorkers(parts, [&](int part) {
      LobeSearch::Scratch scratch;
      FactorMemory memory;
      for (int i = part; i < count; i += parts) {
        const ArrayFactor factor(layout, spacings[i]);
        if (keepFactors && first == 0) {
          fineFactors[i] = fine.WholeFactors(factor);
          coarseFactors[i] = coarse.WholeFactors(factor);
        }
        const RefinedIntegral integral =
            keepFactors ? FactoredIntegral(fine, coarse, some, finePoints, coarsePoints, factor, fineFactors[i],
                                           coarseFactors[i])
                        : FactoredIntegral(fine, coarse, some, finePoints, coarsePoints, factor, memory);
        RefinedIntegral& whole = integrals[i].Integral;
        if (first == 0) {
          whole.AverageGain = integral.AverageGain;
          whole.AverageGainError = integral.AverageGainError;
          integrals[i].FactoredMaximum = boresight * factor.At(1.0, 0.0, 0.0);
          integrals[i].Lobe = search.Find(layout, spacings[i], scratch);
        }
        whole.Rows.insert(whole.Rows.end(), integral.Rows.begin(), integral.Rows.end());
      }
    });
    if (elevations.empty()) break;
  }
  return sweep;
}

GainGrid ArrayGains(const GainGrid& grid, const ArrayLayout& layout, const ArraySpacing& spacing, long double scale) {
  GainGrid gains = grid;
  const ArrayFactor factor(layout, spacing);
  const DegreeTrig& trig = DegreeTrig::Get();
  const int step = grid.Step();
  for (int r = 0; r < grid.Rows(); ++r) {
    const int e = -90 + r * step;
    const double cosE = static_cast<double>(trig.Cosine(e));
    const double sinE = static_cast<double>(trig.Sine(e));
    for (int c = 0; c < grid.Columns(); ++c) {
      const int a = c * step;
      const double x = cosE * static_cast<double>(trig.Cosine(a));
      const double y = cosE * static_cast<double>(trig.Sine(a));
      gains.At(r, c) = scale * grid.At(r, c) * factor.At(x, y, sinE);
    }
  }
  return gains;
}

}  // namespace velk
