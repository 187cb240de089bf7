// The Compute command of menu key 4: reads the far-field table named by the
// pattern file setting, showing its progress, and shows the results screen
// or the message of the check that failed; then the closing prompt and one
// key.
#pragma once

#include <string>

#include "console/console.h"

namespace velk {

void RunCompute(Console& console, const std::string& patternFileName, long double skyTemperature,
                long double earthTemperature);

}  // namespace velk
