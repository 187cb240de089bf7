// What the terminal understands, read once from its terminfo entry: the few
// output capabilities the screen painter uses, the number of colours, and the
// byte strings of its keys. When TERM names no entry, every capability is the
// xterm/ANSI sequence. An entry is taken as it is: a capability it lacks is
// an empty string, never an xterm sequence that would be garbage on that
// terminal; an entry without what the screens cannot do without (cursor
// addressing, clearing, a way back to plain attributes) is told as unusable.
#pragma once

#include <optional>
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
  // The fallbacks alone: an ANSI terminal with 8 colours, or 16 or none if asked.
  static TerminalCapabilities Fallback(int colours = 8);

  // The terminfo names of what the screens need and this terminal lacks
  // ("cup, sgr0": cursor addressing, screen clearing, plain attributes), or
  // nothing when it can show them.
  std::optional<std::string> Unusable() const;

  // The capability's string with its padding removed (parameterless ones);
  // empty when the terminal has none.
  const std::string& Get(Capability capability) const;
  bool Has(Capability capability) const { return !Get(capability).empty(); }
  std::string CursorTo(int column, int row) const;  // 1-based, as on the screen
  std::string Foreground(int ansiColour) const;
  std::string Background(int ansiColour) const;
  // xterm's request to make the window width x height characters (CSI 8 ;
  // height ; width t), which many emulators honour and the rest ignore; terminfo
  // has no name for it.
  static std::string ResizeRequest(int width, int height);

  // 0 for a terminal without colours: the painter sends none.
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
