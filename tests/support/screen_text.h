// Screens as text pictures for tests: a row's characters with trailing
// blanks removed, and the attribute of a run of cells.
#pragma once

#include <string>
#include <vector>

#include "tests/support/memory_terminal.h"
#include "console/screen.h"

namespace velk::testing {

using velk::RowText;

// Every row, trailing blanks removed: compare with a vector of expected rows.
inline std::vector<std::string> Picture(const Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= screen.Rows(); ++row) rows.push_back(RowText(screen, row));
  return rows;
}

// The attribute shared by the cells first..last of a row, or -1 when they differ.
inline int RunAttribute(const Screen& screen, int row, int first, int last) {
  int attribute = screen.At(first, row).Attribute;
  for (int column = first + 1; column <= last; ++column)
    if (screen.At(column, row).Attribute != attribute) return -1;
  return attribute;
}

struct Cursor {
  int Column;
  int Row;
  bool operator==(const Cursor&) const = default;
};

inline Cursor CursorOf(const MemoryTerminal& terminal) {
  return {terminal.Shown().CursorColumn(), terminal.Shown().CursorRow()};
}

}  // namespace velk::testing
