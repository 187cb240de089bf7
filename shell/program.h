// The whole interactive run on an open console.
#pragma once

#include "console/console.h"

namespace velk {

// The whole run on an open console: default settings, the help page, then the
// menu until Quit. Returns the exit status, 0.
int RunProgram(Console& console);

}  // namespace velk
