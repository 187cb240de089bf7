// How the Compute command shows what a far-field table gave: the results
// screen, or the message of the fault that left none, in the screen's own
// words (which the command line writes too).
#pragma once

#include <string>

#include "analysis/results.h"
#include "analysis/table_error.h"
#include "console/console.h"

namespace velk {

// Clears the screen in the colours in force (yellow on black after the
// reading) and writes the averages line, the two headings and one row per
// antenna elevation, the 30-degree row in light red. Leaves the cursor at
// column 1 of row 23.
void ReportResults(Console& console, const Results& results);

// The message of a fault as the screen words it, without line ends; for a
// file that did not open, why it did not.
std::string TableErrorMessage(const TableError& error);

// The fault's message where the reading left the cursor: one row below it
// for a fault of the reading, two rows below for the boresight check, and
// the file-not-found lines from row 3 for a file that did not open.
void ReportTableError(Console& console, const TableError& error, const std::string& fileName);

}  // namespace velk
