// The grid's storage, its coarsening and the collector's placing of samples.
#include "analysis/gain_grid.h"

#include <cassert>

namespace velk {

GainGrid::GainGrid(int step)
    : step_(step), rows_(180 / step + 1), columns_(360 / step), gains_(static_cast<size_t>(rows_) * columns_, 0.0L) {
  assert(step > 0 && 180 % step == 0);
}

GainGrid GainGrid::Coarsened() const {
  assert(Coarsenable());
  GainGrid coarse(2 * step_);
  for (int r = 0; r < coarse.rows_; ++r) {
    for (int c = 0; c < coarse.columns_; ++c) coarse.At(r, c) = At(2 * r, 2 * c);
  }
  return coarse;
}

namespace {

// The slice's samples on the grid of the table's step, once the step is known.
void PlaceSlice(GainGrid& grid, int step, const SliceSamples& slice, const long double* gains) {
  if (step <= 0 || 180 % step != 0) return;
  if (grid.Step() != step) grid = GainGrid(step);
  const int e = slice.PatternElevation;
  if (e < -90 || e > 90 || (e + 90) % step != 0) return;
  const int row = (e + 90) / step;
  for (int j = 0; j < slice.Count; ++j) {
    const int a = slice.PatternAzimuths[j];
    if (a >= 0 && a < 360 && a % step == 0) grid.At(row, a / step) = gains[j];
  }
}

}  // namespace

void GainGridCollector::AddSlice(PatternSums& sums, const SliceSamples& slice) {
  long double gains[SliceSamples::kCapacity];
  gains_.Convert(slice.GainHundredths, slice.GainsDecibels, slice.Count, gains);
  AddGainSums(sums, slice, gains);
  PlaceSlice(grid_, sums.StepSize, slice, gains);
}

void GainGridBeside::AddSlice(PatternSums& sums, const SliceSamples& slice) {
  integration_.AddSlice(sums, slice);
  long double gains[SliceSamples::kCapacity];
  gains_.Convert(slice.GainHundredths, slice.GainsDecibels, slice.Count, gains);
  PlaceSlice(grid_, sums.StepSize, slice, gains);
}

}  // namespace velk
