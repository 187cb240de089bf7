// The closing prompt that ends every path of the Compute command.
#pragma once

#include "console/console.h"

namespace velk {

// "Press any key to continue." in yellow at column 1 of row 24, then one key,
// whose code is not used. Nothing is cleared.
void ShowContinuePrompt(Console& console);

}  // namespace velk
