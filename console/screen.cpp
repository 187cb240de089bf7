// The grid of cells, blank in one attribute to start with.
#include "console/screen.h"

namespace velk {

Screen::Screen(int columns, int rows, unsigned char attribute)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns) * rows, Cell{' ', attribute}) {}

}  // namespace velk
