// The screen in memory: its one way out.
#include "console/offscreen_terminal.h"

#include <cstdlib>

namespace velk {

void OffscreenTerminal::Leave(int status) { std::exit(status); }

}  // namespace velk
