// The signals a full-screen terminal program must answer, kept apart from the
// terminal's drawing. Handlers do only what is safe inside a handler:
//  - SIGINT (the break) and SIGWINCH (a resize) set a flag and write a byte
//    to a self-pipe, so that a poll on the pipe wakes a key wait at once;
//  - SIGTERM, SIGHUP and SIGQUIT, which end the program, and the fatal
//    SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT put the terminal back with
//    bytes and modes prepared beforehand, then re-raise the signal with its
//    default action, so that the exit status still tells what ended it;
//  - SIGTSTP (kill -TSTP; Ctrl+Z is an ordinary key in raw mode) puts the
//    terminal back before the process stops, and on SIGCONT takes the
//    program's modes again and asks for a full repaint, since the shell has
//    drawn over the screen in the meantime.
#pragma once

#include <termios.h>

#include <string_view>

namespace velk {

struct SignalEvents {
  bool Interrupt = false;
  bool Resize = false;  // also after a stop: the screen must be painted anew
};

class TerminalSignals {
 public:
  // input: the descriptor whose modes are restored to original; output: the
  // one that gets resetBytes, which put the attributes and the cursor back
  // (kept in a fixed buffer, cut if longer).
  static void Install(int input, const termios& original, int output, std::string_view resetBytes);

  // The modes the program runs in, taken again after a stop.
  static void SetProgramModes(const termios& modes);

  // The read end of the self-pipe: readable after a signal that wakes waits.
  static int WakeDescriptor();

  // The signals that arrived since the last call; empties the pipe.
  static SignalEvents Take();

  // Writes the reset bytes and sets the original modes, once; later calls do
  // nothing. Safe inside a signal handler.
  static void RestoreTerminal();
};

}  // namespace velk
