// The bytes the painter sends: whole screens, changed cells only,
// attributes, the cursor, erases.
#include "terminal/posix/screen_painter.h"

#include <gtest/gtest.h>

#include <string>

namespace velk {
namespace {

// Escape sequences written out, so that a failure shows which bytes differ.
std::string Visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\x" + std::to_string(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

class ScreenPainterTest : public ::testing::Test {
 protected:
  TerminalCapabilities sixteen_ = TerminalCapabilities::Fallback(16);
  TerminalCapabilities eight_ = TerminalCapabilities::Fallback(8);
  TerminalCapabilities monochrome_ = TerminalCapabilities::Fallback(0);
};

TEST_F(ScreenPainterTest, FirstPaintClearsAndSendsEverything) {
  Screen screen(4, 2, 0x07);
  screen.At(1, 1) = {'A', 0x0B};
  screen.PlaceCursor(2, 2);
  ScreenPainter painter(sixteen_, true);
  EXPECT_EQ(Visible(painter.Paint(screen)),
            "\\e[m\\e[H\\e[2J"              // attributes off, clear
            "\\e[?25l"                      // cursor hidden while drawing
            "\\e[m\\e[96m\\e[40mA"          // light cyan on black
            "\\e[37m\\e[K"                  // the blank rest of row 1 in grey
            "\\e[2;1H\\e[K"                 // row 2 all blank
            "\\e[2;2H\\e[?25h");            // the cursor where the model has it
}

TEST_F(ScreenPainterTest, SecondPaintSendsOnlyChanges) {
  Screen screen(4, 2, 0x07);
  screen.At(1, 1) = {'A', 0x0B};
  screen.PlaceCursor(2, 2);
  ScreenPainter painter(sixteen_, true);
  painter.Paint(screen);
  EXPECT_EQ(painter.Paint(screen), "");

  screen.At(3, 1) = {'x', 0x07};
  EXPECT_EQ(Visible(painter.Paint(screen)), "\\e[?25l\\e[1;3Hx\\e[2;2H\\e[?25h");

  screen.At(1, 1) = {'A', 0x0E};  // same character, new colour
  screen.PlaceCursor(1, 1);
  EXPECT_EQ(Visible(painter.Paint(screen)), "\\e[?25l\\e[1;1H\\e[93mA\\e[1;1H\\e[?25h");

  screen.PlaceCursor(4, 2);  // the cursor alone
  EXPECT_EQ(Visible(painter.Paint(screen)), "\\e[2;4H");
}

TEST_F(ScreenPainterTest, InvalidateRepaintsWhole) {
  Screen screen(2, 1, 0x0A);
  screen.At(1, 1).Character = 'k';
  ScreenPainter painter(sixteen_, true);
  std::string first = painter.Paint(screen);
  painter.Invalidate();
  EXPECT_EQ(painter.Paint(screen), first);
  EXPECT_EQ(Visible(first), "\\e[m\\e[H\\e[2J\\e[?25l\\e[m\\e[92m\\e[40mk \\e[1;1H\\e[?25h");
}

TEST_F(ScreenPainterTest, BrightAndBlinkOnEightColours) {
  Screen screen(3, 1, 0x07);
  screen.At(1, 1) = {'B', 0x8C};  // blinking light red
  screen.At(2, 1) = {'c', 0x0C};  // light red
  screen.At(3, 1) = {'d', 0x02};  // green
  screen.PlaceCursor(1, 1);
  ScreenPainter painter(eight_, true);
  EXPECT_EQ(Visible(painter.Paint(screen)),
            "\\e[m\\e[H\\e[2J\\e[?25l"
            "\\e[m\\e[1m\\e[5m\\e[31m\\e[40mB"
            "\\e[m\\e[1m\\e[31m\\e[40mc"
            "\\e[m\\e[32m\\e[40md"
            "\\e[1;1H\\e[?25h");
}

TEST_F(ScreenPainterTest, NoColourSequencesWithoutColours) {
  Screen screen(5, 1, 0x07);
  screen.At(1, 1) = {'B', 0x8C};  // blinking light red
  screen.At(2, 1) = {'c', 0x0C};  // light red
  screen.At(3, 1) = {'d', 0x02};  // green
  screen.PlaceCursor(1, 1);
  ScreenPainter painter(monochrome_, true);
  EXPECT_EQ(Visible(painter.Paint(screen)),
            "\\e[m\\e[H\\e[2J\\e[?25l"
            "\\e[m\\e[1m\\e[5mB"
            "\\e[m\\e[1mc"
            "\\e[md"
            "\\e[K"  // the blank rest: an erase leaves the only background there is
            "\\e[1;1H\\e[?25h");
}

TEST_F(ScreenPainterTest, LastColumnLeavesTheCursorUnknown) {
  // After a write into the last column terminals differ on where the cursor
  // is, so the next cell is addressed even though it follows in reading order.
  Screen screen(2, 2, 0x07);
  screen.PlaceCursor(1, 1);
  ScreenPainter painter(sixteen_, true);
  painter.Paint(screen);
  screen.At(2, 1).Character = 'p';
  screen.At(1, 2).Character = 'q';
  EXPECT_EQ(Visible(painter.Paint(screen)), "\\e[?25l\\e[1;2Hp\\e[2;1Hq\\e[1;1H\\e[?25h");
}

TEST_F(ScreenPainterTest, GlyphsOfControlAndHighBytes) {
  Screen screen(4, 1, 0x07);
  screen.At(1, 1).Character = 1;
  screen.At(2, 1).Character = 27;
  screen.At(3, 1).Character = 130;
  screen.At(4, 1).Character = 0;
  screen.PlaceCursor(1, 1);
  ScreenPainter utf8(sixteen_, true);
  ScreenPainter ascii(sixteen_, false);
  const std::string head = "\\e[m\\e[H\\e[2J\\e[?25l\\e[m\\e[37m\\e[40m";
  EXPECT_EQ(Visible(utf8.Paint(screen)), head + "\u263a\u2190\u00e9 \\e[1;1H\\e[?25h");
  EXPECT_EQ(Visible(ascii.Paint(screen)), head + "??? \\e[1;1H\\e[?25h");
}

}  // namespace
}  // namespace velk
