// Writing to the console: the character-writing rules, wrapping and
// scrolling, clearing, colours and cursor placement, as the in-memory
// terminal shows them after each operation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/screen_text.h"

namespace velk::testing {
namespace {

using Rows = std::vector<std::string>;

// Fills every row with its own letter in the current attribute.
void FillRows(Console& console, int columns, int rows) {
  // The clear gives every cell the current attribute, so the bottom right cell that stays blank
  // still has the same colours as the letters around it.
  console.ClearScreen();
  for (int row = 1; row <= rows; ++row) {
    console.MoveCursor(1, row);
    // The bottom right cell would scroll the screen; leave it blank.
    int count = row == rows ? columns - 1 : columns;
    // Row 1 gets 'a' and row 10 gets 'j', so a test can tell from the letter which row moved where
    // after a scroll or a clear. On a 5 by 3 screen the rows are "aaaaa", "bbbbb" and "cccc".
    console.WriteText(std::string(count, static_cast<char>('a' + row - 1)));
  }
}

// The console adopts the attribute it finds, 0x07 on a new memory terminal, and must not clear or
// write anything on opening. Columns and rows count from 1.
TEST(ConsoleOpen, TakesTheAttributeUnderTheCursorAndShowsNothing) {
  MemoryTerminal terminal(80, 25);
  Console console(terminal);
  EXPECT_EQ(console.Attribute(), 0x07);
  EXPECT_EQ(console.View().Columns(), 80);
  EXPECT_EQ(console.View().Rows(), 25);
  EXPECT_EQ(console.View().CursorColumn(), 1);
  EXPECT_EQ(console.View().CursorRow(), 1);
  EXPECT_EQ(Picture(terminal.Shown()), Rows(25, ""));
}

TEST(ConsoleOpen, SizeComesFromTheTerminal) {
  MemoryTerminal terminal(6, 3);
  Console console(terminal);
  // Six characters fill row 1 and the wrap puts "gh" on row 2, which leaves the cursor in column
  // 3.
  console.WriteText("abcdefgh");
  EXPECT_EQ(Picture(terminal.Shown()), (Rows{"abcdef", "gh", ""}));
  EXPECT_EQ(CursorOf(terminal), (Cursor{3, 2}));
}

// A move with either coordinate out of range is dropped as a whole: {0, 5} does not even take the
// valid row 5. The corners 1,1 and 80,25 are still inside.
TEST(ConsoleMoveCursor, OutsideTheScreenLeavesTheCursorWhereItWas) {
  struct Case {
    int column, Row;
    Cursor Expected;
  } cases[] = {
      {0, 5, {10, 3}},  {81, 5, {10, 3}},  {5, 0, {10, 3}},  {5, 26, {10, 3}},
      {-1, -1, {10, 3}}, {1, 1, {1, 1}},   {80, 25, {80, 25}}, {80, 1, {80, 1}},
      {1, 25, {1, 25}},
  };
  for (const Case& c : cases) {
    MemoryTerminal terminal;
    Console console(terminal);
    // A start away from the top left corner and the edges tells a dropped move from one that is
    // clamped or sent home.
    console.MoveCursor(10, 3);
    console.MoveCursor(c.column, c.Row);
    EXPECT_EQ(CursorOf(terminal), c.Expected) << c.column << "," << c.Row;
  }
}

// The wrap comes with the 80th character, not with the 81st. The cursor is therefore already on
// row 5 when NewLine moves it on to row 6, and row 5 stays empty.
TEST(ConsoleWriting, EightyCharactersThenNewLineLeaveAnEmptyRow) {
  MemoryTerminal terminal;
  Console console(terminal);
  console.MoveCursor(1, 4);
  console.WriteText(std::string(80, '#'));
  EXPECT_EQ(CursorOf(terminal), (Cursor{1, 5}));
  console.NewLine();
  console.WriteText("next");
  EXPECT_EQ(RowText(terminal.Shown(), 4), std::string(80, '#'));
  EXPECT_EQ(RowText(terminal.Shown(), 5), "");
  EXPECT_EQ(RowText(terminal.Shown(), 6), "next");
  EXPECT_EQ(CursorOf(terminal), (Cursor{5, 6}));
}

TEST(ConsoleWriting, ControlCharactersMoveTheCursorOnly) {
  MemoryTerminal terminal(8, 4);
  Console console(terminal);
  console.WriteText("abc\rX");  // CR: back to column 1, nothing erased
  // After the X the cursor is in column 2, so the line feed puts "def" in columns 2 to 4 of the
  // next row. Two backspaces from column 5 then reach column 3, where Y replaces the e.
  console.WriteText("\ndef");   // LF: down one row in the same column
  console.WriteText("\b\bY");   // backspace erases nothing
  console.NewLine();
  console.WriteText("\b\bZ");   // not past column 1
  console.WriteText("\a");      // the bell: a beep, the cursor stays
  EXPECT_EQ(Picture(terminal.Shown()), (Rows{"Xbc", " dYf", "Z", ""}));
  EXPECT_EQ(CursorOf(terminal), (Cursor{2, 3}));
  EXPECT_EQ(terminal.Beeps(), 1);
}

// Text ahead of a bell in the same write has to reach the terminal before the beep does. The
// override records row 1 at that moment: "ready" must be there and "!" must not.
TEST(ConsoleWriting, ABellSoundsAfterTheTextBeforeItIsShown) {
  struct BellTerminal : MemoryTerminal {
    BellTerminal() : MemoryTerminal(10, 2) {}
    void Beep() override {
      rowAtBeep = velk::testing::RowText(Shown(), 1);
      MemoryTerminal::Beep();
    }
    std::string rowAtBeep;
  } terminal;
  Console console(terminal);
  console.WriteText("ready\a!");
  EXPECT_EQ(terminal.rowAtBeep, "ready");
  EXPECT_EQ(RowText(terminal.Shown(), 1), "ready!");
}

TEST(ConsoleWriting, NewLineOnTheLastRowScrollsInTheCurrentColours) {
  MemoryTerminal terminal(5, 3);
  Console console(terminal);
  FillRows(console, 5, 3);
  console.SetTextColour(14);
  console.SetBackground(1);
  console.NewLine();
  EXPECT_EQ(Picture(terminal.Shown()), (Rows{"bbbbb", "cccc", ""}));
  EXPECT_EQ(CursorOf(terminal), (Cursor{1, 3}));
  // The row scrolled in is blank in yellow on blue, 14 on 1, hence 0x1E. The row that moved up
  // keeps the 0x07 it was written in.
  EXPECT_EQ(RunAttribute(terminal.Shown(), 3, 1, 5), 0x1E);
  EXPECT_EQ(RunAttribute(terminal.Shown(), 2, 1, 4), 0x07);
}

// Filling the bottom right cell scrolls at once, without waiting for another character. The new
// row takes background 4 with the foreground 7 from the start, so 0x47.
TEST(ConsoleWriting, AWrapOnTheLastRowScrolls) {
  MemoryTerminal terminal(5, 3);
  Console console(terminal);
  FillRows(console, 5, 3);
  console.SetBackground(4);
  console.WriteText("!");  // into the bottom right cell
  EXPECT_EQ(Picture(terminal.Shown()), (Rows{"bbbbb", "cccc!", ""}));
  EXPECT_EQ(CursorOf(terminal), (Cursor{1, 3}));
  EXPECT_EQ(RunAttribute(terminal.Shown(), 3, 1, 5), 0x47);
  // Five of the seven characters fill the bottom row and scroll it up; "67" goes on the fresh row.
  console.WriteText("1234567");
  EXPECT_EQ(Picture(terminal.Shown()), (Rows{"cccc!", "12345", "67"}));
  EXPECT_EQ(CursorOf(terminal), (Cursor{3, 3}));
}

TEST(ConsoleWriting, AnEightyColumnBottomRowScrolls) {
  MemoryTerminal terminal;
  Console console(terminal);
  console.WriteText("top");
  console.MoveCursor(1, 25);
  // The full row ends up on row 24 because its last character scrolls the screen, which also
  // pushes "top" off row 1.
  console.WriteText(std::string(80, '='));
  EXPECT_EQ(RowText(terminal.Shown(), 1), "");
  EXPECT_EQ(RowText(terminal.Shown(), 24), std::string(80, '='));
  EXPECT_EQ(RowText(terminal.Shown(), 25), "");
  EXPECT_EQ(CursorOf(terminal), (Cursor{1, 25}));
}

TEST(ConsoleClear, ClearScreenAfterSetBackgroundZeroIsAllBlack) {
  MemoryTerminal terminal;
  Console console(terminal);
  console.SetTextColour(30);
  console.SetBackground(5);
  // The screen is first filled with blinking cells on background 5, so a cell that the later clear
  // misses would show up in the attribute check.
  FillRows(console, 80, 25);
  // Colour 14 is below 16 and so also ends the blink set by 30; without it the cleared cells would
  // be 0x8E instead of 0x0E.
  console.SetTextColour(14);
  console.SetBackground(0);
  console.ClearScreen();
  EXPECT_EQ(Picture(terminal.Shown()), Rows(25, ""));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RunAttribute(terminal.Shown(), row, 1, 80), 0x0E) << row;
  EXPECT_EQ(CursorOf(terminal), (Cursor{1, 1}));
}

TEST(ConsoleClear, ClearToEndOfLineAtColumn31BlanksThatRowOnly) {
  MemoryTerminal terminal;
  Console console(terminal);
  FillRows(console, 80, 25);
  console.SetTextColour(12);
  console.MoveCursor(31, 10);
  // The cell under the cursor is cleared too: columns 31 to 80 turn blank in 0x0C, columns 1 to 30
  // keep letters and colours, and the cursor does not move.
  console.ClearToEndOfLine();
  EXPECT_EQ(RowText(terminal.Shown(), 9), std::string(80, 'i'));
  EXPECT_EQ(RowText(terminal.Shown(), 10), std::string(30, 'j'));
  EXPECT_EQ(RowText(terminal.Shown(), 11), std::string(80, 'k'));
  EXPECT_EQ(RunAttribute(terminal.Shown(), 10, 1, 30), 0x07);
  EXPECT_EQ(RunAttribute(terminal.Shown(), 10, 31, 80), 0x0C);
  EXPECT_EQ(CursorOf(terminal), (Cursor{31, 10}));
}

// The low four bits hold the foreground, the next three the background modulo 8, and the top bit
// the blink, which colours from 16 to 31 switch on. For {3, 31}, 31 is 16 + 15, giving 0x80 + 0x30
// + 0x0F = 0xBF. Background 9 counts as 1.
TEST(ConsoleColours, TextColourAndBackgroundMakeTheAttribute) {
  struct Case {
    int Background;
    int Colour;
    unsigned char Attribute;
  } cases[] = {
      {0, 0, 0x00},   {0, 14, 0x0E},  {0, 15, 0x0F},  {2, 10, 0x2A},  {0, 16, 0x80},
      {0, 30, 0x8E},  {3, 31, 0xBF},  {0, 255, 0x8F}, {8, 11, 0x0B},  {9, 11, 0x1B},
      {15, 12, 0x7C}, {255, 16, 0xF0},
  };
  for (const Case& c : cases) {
    MemoryTerminal terminal;
    Console console(terminal);
    console.SetTextColour(c.Colour);
    console.SetBackground(c.Background);
    EXPECT_EQ(console.Attribute(), c.Attribute) << c.Background << "/" << c.Colour;
  }
}

// Each setter replaces its own bits of the attribute. Colour 28 on background 6 is 0x80 + 0x60 +
// 0x0C = 0xEC, and background 1 changes only the middle part, to 0x9C. The blink belongs to the
// text colour, so colour 10 clears it.
TEST(ConsoleColours, EachSettingKeepsTheOtherParts) {
  MemoryTerminal terminal;
  Console console(terminal);
  console.SetTextColour(28);  // 12 blinking
  console.SetBackground(6);
  EXPECT_EQ(console.Attribute(), 0xEC);
  console.SetBackground(1);  // the blink and the foreground stay
  EXPECT_EQ(console.Attribute(), 0x9C);
  console.SetTextColour(10);  // blink off, background stays
  EXPECT_EQ(console.Attribute(), 0x1A);
}

TEST(ConsoleColours, OnlyLaterOutputTakesTheNewColours) {
  MemoryTerminal terminal;
  Console console(terminal);
  console.WriteText("grey");
  console.SetTextColour(11);
  console.WriteText("cyan");
  EXPECT_EQ(RowText(terminal.Shown(), 1), "greycyan");
  // Cells keep the attribute they were written with; changing the colour does not repaint them.
  EXPECT_EQ(RunAttribute(terminal.Shown(), 1, 1, 4), 0x07);
  EXPECT_EQ(RunAttribute(terminal.Shown(), 1, 5, 8), 0x0B);
}

// The width is a minimum: 1234 in a field of 3 is written in full. A negative real that rounds to
// zero keeps its sign, and 2.5 without decimals rounds up to 3.
TEST(ConsoleNumbers, FieldsAreWrittenAtTheCursor) {
  struct Case {
    void (*write)(Console&);
    std::string Row;
  } cases[] = {
      {[](Console& c) { c.WriteInteger(-5, 3); }, "[ -5]"},
      {[](Console& c) { c.WriteInteger(1234, 3); }, "[1234]"},
      {[](Console& c) { c.WriteInteger(7, 0); }, "[7]"},
      {[](Console& c) { c.WriteReal(200.0L, 7, 2); }, "[ 200.00]"},
      {[](Console& c) { c.WriteReal(-0.001L, 5, 2); }, "[-0.00]"},
      {[](Console& c) { c.WriteReal(2.5L, 1, 0); }, "[3]"},
  };
  for (const Case& c : cases) {
    MemoryTerminal terminal;
    Console console(terminal);
    console.WriteText("[");
    c.write(console);
    // The closing bracket marks where the field ends, so blanks written after the number would be
    // seen.
    console.WriteText("]");
    EXPECT_EQ(RowText(terminal.Shown(), 1), c.Row);
  }
}

TEST(ConsoleShow, TextIsOnTheScreenBeforeTheNextKeyWait) {
  MemoryTerminal terminal;
  Console console(terminal);
  std::string shownAtWait;
  // The hook runs when ReadKey finds no key typed, so it sees the screen as a user would while
  // being asked. The text starts in column 3 and the 5 is padded to two places, hence "  Continue?
  // 5".
  terminal.OnKeyWait = [&] {
    shownAtWait = RowText(terminal.Shown(), 2);
    return KeyEvent{KeyEvent::Kind::Character, 'y'};
  };
  console.MoveCursor(3, 2);
  console.WriteText("Continue?");
  console.WriteInteger(5, 2);
  EXPECT_EQ(console.ReadKey(), 'y');
  EXPECT_EQ(shownAtWait, "  Continue? 5");
}

}  // namespace
}  // namespace velk::testing
