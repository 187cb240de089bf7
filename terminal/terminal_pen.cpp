// PC attributes as ANSI colours, bold and blink.
#include "terminal/terminal_pen.h"

namespace velk {

namespace {

// PC black, blue, green, cyan, red, magenta, brown, light grey.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int AnsiColour(int pcColour) {
  int base = kAnsiOfPc[pcColour & 7];
  return (pcColour & 8) != 0 ? base + 8 : base;
}

TerminalPen PenForAttribute(unsigned char attribute, int terminalColours) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  TerminalPen pen{AnsiColour(foreground), AnsiColour(background), false, (attribute & 0x80) != 0};
  if (foreground >= 8 && terminalColours < 16) {
    pen.Foreground -= 8;
    pen.Bold = true;
  }
  return pen;
}

}  // namespace velk
