// The linear gains of a far-field table kept on the table's own grid of
// directions, and the collector that the reader hands each slice to, so that
// the refined integral and the interpolated pattern read the one reader's
// samples.
#pragma once

#include <vector>

#include "analysis/linear_gains.h"
#include "analysis/pattern_sums.h"

namespace velk {

// Row r holds pattern elevation -90 + r * step (r = 0 ... 180 / step), column
// c pattern azimuth c * step (c = 0 ... 360 / step - 1). The step divides 180,
// so the poles, the horizontal plane's opposite azimuths a and a + 180 and the
// rows mirrored through the poles are all on the grid.
class GainGrid {
 public:
  GainGrid() = default;  // no grid: Step() == 0
  // Every gain 0 until set; step divides 180.
  explicit GainGrid(int step);

  int Step() const { return step_; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  long double& At(int row, int column) { return gains_[static_cast<size_t>(row) * columns_ + column]; }
  long double At(int row, int column) const { return gains_[static_cast<size_t>(row) * columns_ + column]; }

  // The gain of any row and column, the sphere's own continuation of the
  // grid: periodic in azimuth, and beyond a pole the great circle goes on
  // over it, so that elevation 90 + d at azimuth a is elevation 90 - d at
  // azimuth a + 180 (and the same below -90). Rows -Rows() < r < 2 Rows().
  long double Continued(int row, int column) const {
    if (row < 0) {
      row = -row;
      column += columns_ / 2;
    } else if (row >= rows_) {
      row = 2 * (rows_ - 1) - row;
      column += columns_ / 2;
    }
    column %= columns_;
    if (column < 0) column += columns_;
    return At(row, column);
  }

  // Whether every other row and column make a grid too: 180 / step even.
  bool Coarsenable() const { return step_ > 0 && (180 / step_) % 2 == 0; }
  // The grid of twice the step, from every other row and column.
  GainGrid Coarsened() const;

 private:
  int step_ = 0;
  int rows_ = 0;
  int columns_ = 0;
  std::vector<long double> gains_;
};

// A SliceIntegration that keeps every sample's linear gain on the grid of
// the table's step and adds the gain sums of every integration
// (AddGainSums), so that the maximum, the boresight and the screen's average
// gain come from the same reading. A sample off the grid of the step (a
// slice handed over by hand) is passed over.
class GainGridCollector final : public SliceIntegration {
 public:
  void AddSlice(PatternSums& sums, const SliceSamples& slice) override;

  const GainGrid& Grid() const { return grid_; }

 private:
  GainGrid grid_;
  LinearGains gains_;
};

// The same grid kept beside another integration, which adds every sum: the
// screen's rule of a table whose source discs are integrated over the
// interpolated pattern.
class GainGridBeside final : public SliceIntegration {
 public:
  explicit GainGridBeside(SliceIntegration& integration) : integration_(integration) {}
  void AddSlice(PatternSums& sums, const SliceSamples& slice) override;
  void Finish(PatternSums& sums) override { integration_.Finish(sums); }

  const GainGrid& Grid() const { return grid_; }

 private:
  SliceIntegration& integration_;
  GainGrid grid_;
  LinearGains gains_;
};

}  // namespace velk
