// The program's entry on POSIX: a tty on standard input and output, or a
// one-line refusal.
#include <unistd.h>

#include <cstdio>

#include "console/console.h"
#include "terminal/posix/posix_terminal.h"
#include "shell/program.h"

int main() {
  // The program is a full-screen dialogue: with its input or output
  // redirected there is no one to answer it and nothing to draw on.
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("velk: needs an interactive terminal of at least 80 x 25 characters\n", stderr);
    return 1;
  }
  velk::PosixTerminal terminal(STDIN_FILENO, STDOUT_FILENO);
  velk::Console console(terminal);
  int status = velk::RunProgram(console);
  terminal.Leave(status);
}
