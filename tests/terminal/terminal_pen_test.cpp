// PC attributes on terminals of 8 and 16 colours.
#include "terminal/terminal_pen.h"

#include <gtest/gtest.h>

namespace velk {
namespace {

TEST(TerminalPen, PcColoursInAnsiOrder) {
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColour(pc), ansi[pc]) << pc;
}

TEST(TerminalPen, AttributesOnSixteenAndEightColours) {
  struct {
    unsigned char attribute;
    int colours;
    TerminalPen pen;
  } const cases[] = {
      {0x07, 16, {7, 0, false, false}},   // light grey on black
      {0x0A, 16, {10, 0, false, false}},  // light green: the bright colour itself
      {0x0B, 256, {14, 0, false, false}},  // light cyan
      {0x0C, 16, {9, 0, false, false}},   // light red
      {0x0E, 16, {11, 0, false, false}},  // yellow
      {0x0A, 8, {2, 0, true, false}},     // 8 colours: bold green
      {0x0E, 8, {3, 0, true, false}},     // bold brown
      {0x0C, 8, {1, 0, true, false}},     // bold red
      {0x14, 16, {1, 4, false, false}},   // red on blue
      {0x71, 8, {4, 7, false, false}},    // blue on light grey
      {0x8E, 16, {11, 0, false, true}},   // blinking yellow
      {0xCE, 8, {3, 1, true, true}},      // blinking bold brown on red
  };
  for (const auto& c : cases) EXPECT_EQ(PenForAttribute(c.attribute, c.colours), c.pen) << int(c.attribute);
}

}  // namespace
}  // namespace velk
