// The signals a full-screen terminal program must answer, kept apart from the
// terminal's drawing. Handlers do only what is safe inside a handler:
//  - SIGINT (the break) and SIGWINCH (a resize) set a flag and write a byte
//    to a self-pipe, so that a poll on the pipe wakes a key wait at once;
//  - every catchable signal whose default action ends the process (SIGTERM,
//    SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, the real-time signals and the rest,
//    and the faults SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) puts the
//    terminal back with modes and bytes prepared beforehand, then re-raises
//    the signal with its default action, so that the exit status still tells
//    what ended it;
//  - SIGTSTP (kill -TSTP; Ctrl+Z is an ordinary key in raw mode) puts the
//    terminal back before the process stops;
//  - SIGCONT, after any stop (also an uncatchable SIGSTOP, during which the
//    shell puts its own modes back), takes the program's modes again and
//    asks for a full repaint, but only while the program is in the
//    foreground of its terminal: a background process leaves the tty alone.
//
// No way out waits on the terminal's output for more than a moment: a
// terminal whose reader has stopped reading would hold a blocking write, or
// a mode change that drains the output, for ever.
#pragma once

#include <signal.h>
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

  // Sets the modes the program runs in, now; they are taken again after a stop.
  static void EnterProgramModes(const termios& modes);

  // The read end of the self-pipe: readable after a signal that wakes waits.
  static int WakeDescriptor();

  // The signals that arrived since the last call; empties the pipe.
  static SignalEvents Take();

  // Sets the original modes back at once (TCSANOW), then writes lastBytes
  // and the reset bytes for at most a moment; each part is marked done once
  // it is done, so a later call does only what is left. Safe inside a
  // signal handler and on any thread.
  static void RestoreTerminal(std::string_view lastBytes = {});

  // Writes to the terminal what it takes within a moment and drops the rest;
  // answers whether it took all. Safe inside a signal handler.
  static bool WriteBriefly(std::string_view bytes);

  // The signals that a thread of the program's own other than the main one
  // blocks, so that their handlers run where the program expects them: all
  // but the faults, which belong to the thread that caused them, and the
  // stops of job control, which must stop the process whichever thread
  // reads or writes the terminal from the background (blocked, they would
  // turn the read into an error).
  static void MainThreadSignals(sigset_t& set);
};

}  // namespace velk
