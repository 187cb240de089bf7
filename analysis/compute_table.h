// A Compute from start to end: the far-field table opened, read, checked and
// integrated against a sky, and its results, or the reason there are none.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "analysis/far_field_reader.h"
#include "analysis/results.h"
#include "analysis/table_results.h"
#include "sky/sky.h"

namespace velk {

using TableOutcome = std::variant<Results, TableError>;

// The one entry point for every program: the integration is chosen here for
// the kind of sky, not by the caller. The file is closed on every path. The
// floating-point environment is the default one while the integration's
// constants, the sums and the results are made, whatever the caller's.
// lineEnds: the interactive program keeps the format's CR line ends; the
// command line takes a table's lines ended in any system's way. Workers:
// the threads, the caller's among them, that a sky varying with elevation
// may spread its sums over; the same bits for any count. A caller that runs
// several tables side by side gives each its share of the processors.
TableOutcome ComputeTableFile(std::string_view fileName, const Sky& sky, ReadingProgress& progress,
                              LineEnds lineEnds = LineEnds::kCarriageReturn, unsigned workers = 1);
// The same for a table's text in memory (standard input, a table made from
// a NEC-2 output): the same reader and integration as a file's.
TableOutcome ComputeTableText(std::string text, const Sky& sky, ReadingProgress& progress,
                              LineEnds lineEnds = LineEnds::kCarriageReturn, unsigned workers = 1);

using TableResultsOutcome = std::variant<TableResults, TableError>;

// The same with the integration, the elevations and the antenna's losses
// asked for: the screen's rule is the Compute above, its results taken to
// the request's efficiency; the refined integral reads the table's gains
// onto their grid and integrates them against the sky at every elevation
// asked (an elevation outside 0 ... 90 gives a row of NaN). Line ends and
// workers as for the Compute above; the refined integral against a profile
// or an atmosphere shares its elevations among the workers.
TableResultsOutcome ComputeTableFile(std::string_view fileName, const Sky& sky, const ComputeRequest& request,
                                     ReadingProgress& progress, LineEnds lineEnds = LineEnds::kCarriageReturn,
                                     unsigned workers = 1);
// The same for a table's text in memory, by the same reader.
TableResultsOutcome ComputeTableText(std::string text, const Sky& sky, const ComputeRequest& request,
                                     ReadingProgress& progress, LineEnds lineEnds = LineEnds::kCarriageReturn,
                                     unsigned workers = 1);

}  // namespace velk
