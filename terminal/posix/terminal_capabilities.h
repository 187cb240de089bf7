// What the terminal understands, read once from its terminfo entry: the few
// output capabilities the screen painter uses, the number of colours, and the
// byte strings of its keys. A capability the entry lacks, or every capability
// when TERM names no entry, falls back to the xterm/ANSI sequence, so that no
// caller ever sends an empty string where it meant an action.
#pragma once

#include <string>
#include <vector>

#include "console/terminal.h"

namespace velk {

enum class Capability {
  CursorAddress,     // cup (row, column), 0-based parameters
  ClearScreen,       // clear: also homes the cursor
  ClearToEndOfLine,  // el
  ExitAttributes,    // sgr0
  Foreground,        // setaf (ANSI colour)
  Background,        // setab (ANSI colour)
  Bold,              // bold
  Blink,             // blink
  CursorInvisible,   // civis
  CursorNormal,      // cnorm
  Bell,              // bel
  Count,
};

struct KeyString {
  std::string Bytes;
  KeyEvent Key;
};

class TerminalCapabilities {
 public:
  // The terminfo entry of TERM (via setupterm on this descriptor), with the
  // fallbacks filled in; the fallbacks alone when there is no usable entry.
  static TerminalCapabilities FromTerminfo(int descriptor);
  // The fallbacks alone: an ANSI terminal with 8 colours, or 16 if asked.
  static TerminalCapabilities Fallback(int colours = 8);

  // The capability's string with its padding removed (parameterless ones).
  const std::string& Get(Capability capability) const;
  std::string CursorTo(int column, int row) const;  // 1-based, as on the screen
  std::string Foreground(int ansiColour) const;
  std::string Background(int ansiColour) const;

  int Colours() const { return colours_; }
  // Whether an erase fills with the current background (bce); without it an
  // erase would paint the terminal's default background instead of ours.
  bool BackColourErase() const { return backColourErase_; }
  bool FromEntry() const { return fromEntry_; }
  const std::vector<KeyString>& Keys() const { return keys_; }

 private:
  std::string Expand(Capability capability, int first, int second = 0) const;

  std::string strings_[static_cast<int>(Capability::Count)];
  int colours_ = 8;
  bool backColourErase_ = false;
  bool fromEntry_ = false;
  std::vector<KeyString> keys_;
};

}  // namespace velk
