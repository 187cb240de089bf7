// The far-field table as the Compute command reads it: a 9-line header, then
// one slice per elevation -90, -90 + step, ..., 90, each a skipped line, the
// elevation line (35 characters passed over, then the elevation), a skipped
// line, one row per azimuth 0, step, ..., 360 - step (azimuth, two reals, the
// gain in dBi), and a skipped line. The step is the azimuth of the second row.
#pragma once

#include "analysis/integration_table.h"
#include "analysis/pattern_sums.h"
#include "console/console.h"
#include "pattern_file/pattern_file.h"

namespace velk {

// Reads the whole table from the file's current position, writing the step
// and the current elevation on rows 3 and 4, and hands every sample to
// AddSample. False after a failed check, once its message has been written.
// Neither opens nor closes the file.
bool ReadFarFieldTable(Console& console, PatternFile& file, PatternSums& sums, const IntegrationTable& table);

void SkipLines(PatternFile& file, int count);
void SkipChars(PatternFile& file, int count);

}  // namespace velk
