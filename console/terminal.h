// The narrow interface through which the console reaches the outside world:
// show these cells and this cursor, beep, wait for the next key event, tell
// whether a break has arrived, and end the program. The real terminal
// (posix_terminal.h) and the in-memory terminal for tests (memory_terminal.h)
// implement it.
#pragma once

#include "console/screen.h"

namespace velk {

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

  // Ends the program with this exit status; the screen keeps what it shows and
  // the terminal's own modes are restored.
  [[noreturn]] virtual void Leave(int status) = 0;
};

}  // namespace velk
