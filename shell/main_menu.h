// The main menu, the program's only loop.
#pragma once

#include "console/console.h"
#include "shell/settings.h"

namespace velk {

// One pass of the main menu: draws the whole screen, reads one key and runs
// that key's command to its end. Key 6 clears running.
void ShowMainMenu(Console& console, Settings& settings, bool& running);

}  // namespace velk
