// A Compute from start to end: the far-field table opened, read, checked and
// integrated against a sky, and its results, or the reason there are none.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "analysis/array_pattern.h"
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

// An array of copies of the table's antenna (array_pattern.h) at one or
// more spacings, by the refined integral.
struct ArrayRequest {
  ArrayLayout Layout;
  std::vector<ArraySpacing> Spacings;  // wavelengths
  long double FeedLossDecibels = 0.0L;
  bool WithGains = false;  // the first spacing's gains on the table's grid
};

struct ArraySpacingResults {
  // The array's: its average gain is the copy's times the feed's
  // efficiency 10^(-feed loss / 10), and so is its efficiency; its maximum
  // is C max(G AF), at the boresight.
  TableResults Results;
  SideLobe Lobe;
  long double Scale;  // C
};

struct ArrayResults {
  long double ElementMaxGain;  // linear, the copy's maximum
  std::vector<ArraySpacingResults> Spacings;  // in the request's order
  GainGrid Gains;  // C G AF on the table's grid, with WithGains
  // The cells' parts were all the widest spacing asks for (ArrayResolved).
  bool Resolved = true;
};

using ArrayOutcome = std::variant<ArrayResults, TableError>;

// The array of the table's copies: the table read as for the refined
// integral, every spacing integrated against the sky at every elevation of
// the request, the spacings spread over the workers.
ArrayOutcome ComputeArrayFile(std::string_view fileName, const Sky& sky, const ComputeRequest& request,
                              const ArrayRequest& array, ReadingProgress& progress,
                              LineEnds lineEnds = LineEnds::kCarriageReturn, unsigned workers = 1);
ArrayOutcome ComputeArrayText(std::string text, const Sky& sky, const ComputeRequest& request,
                              const ArrayRequest& array, ReadingProgress& progress,
                              LineEnds lineEnds = LineEnds::kCarriageReturn, unsigned workers = 1);

}  // namespace velk
