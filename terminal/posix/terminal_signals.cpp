// The signal handlers and the restore they share, all safe in a handler.
#include "terminal/posix/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velk {

namespace {

volatile sig_atomic_t interruptArrived = 0;
volatile sig_atomic_t resizeArrived = 0;
volatile sig_atomic_t restored = 0;
volatile sig_atomic_t installed = 0;
int wakePipe[2] = {-1, -1};
int inputDescriptor = -1;
int outputDescriptor = -1;
termios originalModes;
termios programModes;
volatile sig_atomic_t programModesSet = 0;
char resetBytes[256];
size_t resetLength = 0;

constexpr int kWakingSignals[] = {SIGINT, SIGWINCH};
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void WriteAllSafely(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal has gone: nothing more to do for it
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
}

void OnWakingSignal(int signal) {
  int savedErrno = errno;
  if (signal == SIGINT) interruptArrived = 1;
  if (signal == SIGWINCH) resizeArrived = 1;
  char byte = 0;
  // The pipe is non-blocking: when it is full a wake is already pending.
  [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

void OnEndingSignal(int signal) {
  TerminalSignals::RestoreTerminal();
  ::signal(signal, SIG_DFL);
  // Blocked while this handler runs; delivered with the default action as
  // soon as it returns (for a fault, the faulting instruction runs again).
  raise(signal);
}

void InstallStopHandler();

void OnStopSignal(int) {
  int savedErrno = errno;
  TerminalSignals::RestoreTerminal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // the process stops here until SIGCONT
  InstallStopHandler();
  if (programModesSet) {
    tcsetattr(inputDescriptor, TCSADRAIN, &programModes);
    restored = 0;
  }
  resizeArrived = 1;
  char byte = 0;
  [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

void InstallStopHandler() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = OnStopSignal;
  sigaction(SIGTSTP, &action, nullptr);
}

void SetNonBlockingCloseOnExec(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

void TerminalSignals::Install(int input, const termios& original, int output, std::string_view reset) {
  inputDescriptor = input;
  outputDescriptor = output;
  originalModes = original;
  resetLength = std::min(reset.size(), sizeof resetBytes);
  std::memcpy(resetBytes, reset.data(), resetLength);
  restored = 0;
  if (installed) return;
  if (pipe(wakePipe) == 0) {
    SetNonBlockingCloseOnExec(wakePipe[0]);
    SetNonBlockingCloseOnExec(wakePipe[1]);
  }

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = OnWakingSignal;
  for (int s : kWakingSignals) sigaction(s, &action, nullptr);
  action.sa_handler = OnEndingSignal;
  for (int s : kEndingSignals) sigaction(s, &action, nullptr);
  InstallStopHandler();
  installed = 1;
}

void TerminalSignals::SetProgramModes(const termios& modes) {
  programModes = modes;
  programModesSet = 1;
}

int TerminalSignals::WakeDescriptor() { return wakePipe[0]; }

SignalEvents TerminalSignals::Take() {
  char buffer[64];
  while (wakePipe[0] >= 0 && read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
  SignalEvents events;
  if (interruptArrived) {
    interruptArrived = 0;
    events.Interrupt = true;
  }
  if (resizeArrived) {
    resizeArrived = 0;
    events.Resize = true;
  }
  return events;
}

void TerminalSignals::RestoreTerminal() {
  if (restored || inputDescriptor < 0) return;
  restored = 1;
  WriteAllSafely(outputDescriptor, resetBytes, resetLength);
  tcsetattr(inputDescriptor, TCSADRAIN, &originalModes);
}

}  // namespace velk
