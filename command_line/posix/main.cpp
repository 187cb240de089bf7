// The program's entry on POSIX: with far-field tables on the command line,
// the command line's run; with none, the interactive program on a tty, or a
// one-line refusal when there is none.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command_line/run.h"
#include "console/console.h"
#include "shell/program.h"
#include "terminal/posix/posix_terminal.h"

int main(int argc, char** argv) {
  if (argc > 1) return velk::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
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
