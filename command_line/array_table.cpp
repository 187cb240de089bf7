// The array's table in the format nec2table writes, under a heading of its
// own. Only the total gain is the array's: the copies' polarisations are
// not in their table, so the vertical and horizontal columns are written as
// no field.
#include "command_line/array_table.h"

#include <algorithm>
#include <optional>

#include "command_line/options.h"
#include "elementary/decibels.h"
#include "nec_output/table.h"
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
  nec2table::Table table;
  table.Step = gains.Step();
  // --efficiency table reads this line: the array's, where the copy's was
  // known apart from its pattern.
  if (options.Computation.Source != EfficiencySource::AverageGain)
    table.Efficiency = static_cast<double>(results.Efficiency);
  table.Gains.reserve(static_cast<size_t>(gains.Rows()) * gains.Columns());
  for (int r = 0; r < gains.Rows(); ++r) {
    for (int c = 0; c < gains.Columns(); ++c)
      table.Gains.push_back({kNoField, kNoField, std::max(static_cast<double>(ToDecibels(gains.At(r, c))), kNoField)});
  }
  const nec2table::TableHeading heading{"Far-field table of an array written by velk",
                                        "Array: " + TerminalPrintable(run.Name),
                                        "Copies fed equally and in phase; their coupling neglected",
                                        "; only the total gain is the array's"};
  std::string out;
  nec2table::WriteTable(table, heading, [&out](std::string_view piece) {
    out += piece;
    return true;
  });
  return out;
}

}  // namespace velk
