// The narrow interface through which the console reaches the outside world:
// show these cells and this cursor, beep, wait for the next key event, tell
// whether a break has arrived, mark the spans in which the program is busy
// without writing or reading keys, and end the program. The tty and the
// Win32 console (terminal/posix, terminal/windows), the screen in memory
// (offscreen_terminal.h) and the tests' scripted terminal implement it.
#pragma once

#include <string_view>

#include "console/screen.h"

namespace velk {

// What the break leaves behind it: this mark where the cursor stood, a line
// end, and this exit status.
inline constexpr std::string_view kBreakMark = "^C";
inline constexpr int kBreakStatus = 255;

struct KeyEvent {
  enum class Kind {
    Character,  // Code is the key's character code, 0-255 (PC code page 437)
    Scan,       // a key without a character; Code is its PC scan code
    Break,      // the break key
  };
  Kind Type;
  unsigned char Code;
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // The size of the screen the console lays out; always 80 x 25 for the
  // program's screens.
  virtual int Columns() const = 0;
  virtual int Rows() const = 0;

  // Brings the display up to date with the model; the cells and the cursor
  // are on display when it returns.
  virtual void Show(const Screen& screen) = 0;

  virtual void Beep() = 0;

  // Blocks until the next key, in the order typed. A break that arrives while
  // waiting ends the wait at once with a Break event.
  virtual KeyEvent WaitKey() = 0;

  // Whether the break key has arrived (it may be pressed at any time, also
  // while no key is awaited). Does not block.
  virtual bool BreakArrived() = 0;

  // A busy span: the program may spend any time without a write or a key
  // read (a read of a file that blocks, a line that never ends), so a break
  // cannot wait for the next one. A terminal that can act on a break from
  // outside the program's thread does so at once inside the span: "^C" and a
  // line end where the last Show left the cursor, exit status 255. Keys typed
  // meanwhile still reach WaitKey afterwards, in order. Outside a span, and
  // for a terminal that cannot, the break waits for the next write or key
  // read as before.
  virtual void BeginBusy() {}
  virtual void EndBusy() {}

  // Ends the program with this exit status; the screen keeps what it shows and
  // the terminal's own modes are restored.
  [[noreturn]] virtual void Leave(int status) = 0;
};

}  // namespace velk
