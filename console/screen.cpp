// The grid of cells, blank in one attribute to start with.
#include "console/screen.h"

namespace velk {

Screen::Screen(int columns, int rows, unsigned char attribute)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns) * rows, Cell{' ', attribute}) {}

std::string RowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.Columns(); ++column) text += static_cast<char>(screen.At(column, row).Character);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace velk
