// How a PC text attribute is shown on an ANSI terminal. The PC palette orders
// its colours blue-green-red (1 blue, 4 red), ANSI red-green-blue (1 red,
// 4 blue), so the low three bits are reordered; the bright colours 8-15 go to
// the terminal's own bright colours where it has 16, and to bold plus the base
// colour where it has only 8, which is how such terminals show bright text.
#pragma once

namespace velk {

struct TerminalPen {
  int Foreground;  // ANSI colour number, 0-15
  int Background;  // ANSI colour number, 0-7
  bool Bold;
  bool Blink;

  bool operator==(const TerminalPen&) const = default;
};

// The ANSI number of a PC colour 0-15 (the bright ones as ANSI 8-15).
int AnsiColour(int pcColour);

TerminalPen PenForAttribute(unsigned char attribute, int terminalColours);

}  // namespace velk
