// Turns the screen model into the bytes that bring a terminal up to date with
// it. The painter keeps a record of what the terminal shows (its cells, the
// attribute last sent, where its cursor is), sends only the cells that differ
// from that record, and then places the cursor. It returns the bytes instead
// of writing them, so that the caller can send them in one write and a test
// can read them.
#pragma once

#include <string>
#include <vector>

#include "console/screen.h"
#include "terminal/posix/terminal_capabilities.h"
#include "terminal/terminal_pen.h"

namespace velk {

class ScreenPainter {
 public:
  // utf8: glyphs as UTF-8; otherwise as ASCII with '?' for the rest.
  ScreenPainter(const TerminalCapabilities& capabilities, bool utf8);

  // The next Paint clears the terminal and sends every cell (at start, after
  // a resize, after anything else was drawn over the screen).
  void Invalidate();

  std::string Paint(const Screen& screen);

 private:
  void MoveTo(std::string& out, int column, int row);
  TerminalPen Pen(unsigned char attribute) const;
  void SetAttribute(std::string& out, unsigned char attribute);
  void Glyph(std::string& out, unsigned char character) const;
  bool RestIsBlank(const Screen& screen, int column, int row, unsigned char attribute) const;

  const TerminalCapabilities& capabilities_;
  bool utf8_;
  bool full_ = true;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<Cell> shown_;
  bool attributeKnown_ = false;
  unsigned char attribute_ = 0;
  // The terminal's cursor; unknown after a write into the last column, where
  // terminals differ on whether it waits at that column or has wrapped.
  bool cursorKnown_ = false;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
};

}  // namespace velk
