// The title block that the menu and the help page share.
#pragma once

#include "console/console.h"

namespace velk {

// Rows 2 to 9, shared by the menu and the help page, in the colours in force;
// the caller has cleared the screen. Leaves the cursor at column 1, row 10.
void DrawTitleBlock(Console& console);

}  // namespace velk
