// Nine header lines, then one slice per elevation from -90 to 90, each a
// blank line, the elevation line (its number after 35 characters), a
// heading and one row per azimuth, and a blank line. Only the total gain is
// the array's: the copies' polarisations are not in their table, so the
// vertical and horizontal columns are written as no field.
#include "command_line/array_table.h"

#include <algorithm>
#include <cstdio>

#include "command_line/options.h"
#include "elementary/decibels.h"
#include "text/escape.h"

namespace velk {

namespace {

// The table format's gain for no field, and the least a gain is written as.
constexpr double kNoField = -999.99;

}  // namespace

std::string ArrayTableText(const TableRun& run, const Options& options) {
  const ArrayResults& array = *run.Array;
  const GainGrid& gains = array.Gains;
  const TableResults& results = array.Spacings.front().Results;
  const int step = gains.Step();
  std::string out;
  const auto line = [&out](const std::string& text) { out += text + "\r\n"; };
  char text[128];
  line("Far-field table of an array written by velk");
  line("Array: " + TerminalPrintable(run.Name));
  line("Copies fed equally and in phase; their coupling neglected");
  std::snprintf(text, sizeof text, "Step: %d degrees in elevation and azimuth", step);
  line(text);
  line("Free space; power gains in dBi; -999.99 where there is no field");
  line("Elevation = 90 - theta, azimuth = phi; only the total gain is the array's");
  line("One slice per elevation from -90 to 90, one row per azimuth from 0 to 360 - step");
  // --efficiency table reads this line: the array's, where the copy's was
  // known apart from its pattern.
  if (options.Computation.Source != EfficiencySource::AverageGain) {
    std::snprintf(text, sizeof text, "Efficiency = %.2f %%", 100.0 * static_cast<double>(results.Efficiency));
    line(text);
  } else {
    line("");
  }
  line("");
  for (int r = 0; r < gains.Rows(); ++r) {
    line("");
    std::snprintf(text, sizeof text, "%-35s%d", "Elevation angle, degrees:", -90 + r * step);
    line(text);
    line("  Azimuth    Vert dBi   Horiz dBi   Total dBi");
    for (int c = 0; c < gains.Columns(); ++c) {
      const double decibels = std::max(static_cast<double>(ToDecibels(gains.At(r, c))), kNoField);
      std::snprintf(text, sizeof text, "%9d%12.2f%12.2f%12.2f", c * step, kNoField, kNoField, decibels);
      line(text);
    }
    line("");
  }
  return out;
}

}  // namespace velk
