// The screen model: a grid of character cells, each a single-byte character
// (shown with the PC character set) and a PC text attribute, plus the cursor.
// Positions are (column, row) counted from 1 at the top left. The model knows
// nothing of terminals; a Terminal shows it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velk {

// The size the program's screens are laid out for; a terminal shows them in
// its top left corner and refuses to show them in less.
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// No terminal can be asked what its cells hold, so a screen starts as the
// blank light grey on black of a freshly opened terminal.
inline constexpr unsigned char kStartAttribute = 0x07;

// Attribute byte: bits 0-3 foreground colour (0-15), bits 4-6 background
// colour (0-7), bit 7 blink. Colours are those of the 16-colour PC palette.
struct Cell {
  unsigned char Character = ' ';
  unsigned char Attribute = kStartAttribute;

  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  Screen(int columns, int rows, unsigned char attribute);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  Cell& At(int column, int row) { return cells_[Index(column, row)]; }
  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }

  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }
  void PlaceCursor(int column, int row) {
    cursorColumn_ = column;
    cursorRow_ = row;
  }

 private:
  int Index(int column, int row) const { return (row - 1) * columns_ + (column - 1); }

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
};

// The characters of a row (1-based) with its trailing blanks removed, as a
// screen is printed or compared as text.
std::string RowText(const Screen& screen, int row);

}  // namespace velk
