// The program's entry on Windows: a console on standard input and output,
// or a one-line refusal.
#include <windows.h>

#include <cstdio>

#include "console/console.h"
#include "terminal/windows/windows_terminal.h"
#include "shell/program.h"

namespace {

// The arithmetic of the results screen is defined on the 64-bit significand.
// A Windows process is not promised to start with the x87 unit rounding to
// it (the system's own default is 53 bits), so it is set here, before any
// real is computed. The program runs on this one thread: a new thread would
// start with the system's default again.
void UseExtendedPrecision() {
  unsigned short control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<unsigned short>(control | 0x0300);
  __asm__ volatile("fldcw %0" : : "m"(control));
}

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

int main() {
  UseExtendedPrecision();
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  // The program is a full-screen dialogue: with its input or output
  // redirected there is no one to answer it and nothing to draw on.
  if (!IsConsole(input) || !IsConsole(output)) {
    std::fputs("velk: needs an interactive terminal of at least 80 x 25 characters\n", stderr);
    return 1;
  }
  velk::WindowsTerminal terminal(input, output);
  velk::Console console(terminal);
  const int status = velk::RunProgram(console);
  terminal.Leave(status);
}
