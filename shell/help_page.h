// The help page, which is also the program's title screen.
#pragma once

#include "console/console.h"

namespace velk {

// The title screen and the program's only help: shown at start and on menu
// key 5. Waits for one key and leaves a cleared screen.
void ShowHelpPage(Console& console);

}  // namespace velk
