// The results screen of the Compute command: the boresight check, then the
// average and maximum gain and, for each antenna elevation 0, 5, ..., 90, the
// pattern, loss and total temperatures and the G/T ratio.
#pragma once

#include "analysis/pattern_sums.h"
#include "console/console.h"

namespace velk {

// Expects yellow on black and the cursor behind the last progress line.
// Writes the results screen, or the boresight message on row 6 and nothing
// else. Does not write the closing prompt.
void ReportResults(Console& console, const PatternSums& sums);

}  // namespace velk
