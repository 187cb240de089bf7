// The handlers and the state they share live here as plain globals of types
// a handler may touch; the terminal's own objects are never reached from a
// handler.
#include "terminal/posix/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace velk {

namespace {

// How long a way out may wait for the terminal to take its last bytes. A
// terminal that reads takes them at once; one that does not (its output
// stopped, its reader gone to sleep) must not hold the process.
constexpr int kBriefWriteMilliseconds = 40;

volatile sig_atomic_t interruptArrived = 0;
volatile sig_atomic_t resizeArrived = 0;
// Whether the original modes, and the attributes the reset bytes put back,
// are on the terminal again; both are, until the program takes its own.
// Atomics, since a handler on one thread and a break on another may both
// restore; lock-free, so a handler may touch them.
std::atomic<bool> modesRestored{true};
std::atomic<bool> attributesRestored{true};
static_assert(std::atomic<bool>::is_always_lock_free);
volatile sig_atomic_t installed = 0;
int wakePipe[2] = {-1, -1};
int inputDescriptor = -1;
int outputDescriptor = -1;
// A second open file description of the terminal, non-blocking, for the
// ways out; the shell shares the first one, whose flags stay untouched.
int briefDescriptor = -1;
termios originalModes;
termios programModes;
volatile sig_atomic_t programModesSet = 0;
char resetBytes[256];
size_t resetLength = 0;

constexpr int kWakingSignals[] = {SIGINT, SIGWINCH};
// Those of Linux's signals whose default action ends the process, the
// real-time ones apart (SIGRTMIN is known only when the program runs).
// SIGKILL cannot be caught.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                  SIGPROF, SIGXCPU, SIGXFSZ,   SIGPIPE, SIGPWR,  SIGSTKFLT, SIGIO,
                                  SIGSYS,  SIGTRAP, SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,  SIGABRT};
// The faults a thread's own instruction raises; delivered to that thread
// even where blocked, so no thread blocks them.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

template <typename Action>
void ForEachEndingSignal(Action action) {
  for (int s : kEndingSignals) action(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) action(s);
}

long MillisecondsSince(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

bool WriteBrieflyTo(const char* data, size_t length) {
  const int fd = briefDescriptor >= 0 ? briefDescriptor : outputDescriptor;
  if (fd < 0) return false;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  auto roomWithinTheWait = [&] {
    const long left = kBriefWriteMilliseconds - MillisecondsSince(start);
    pollfd out{fd, POLLOUT, 0};
    return left > 0 && poll(&out, 1, static_cast<int>(left)) > 0 && (out.revents & POLLOUT) != 0;
  };
  while (length > 0) {
    // Without the non-blocking description a write could block; asking
    // first is the best that is left.
    if (briefDescriptor < 0 && !roomWithinTheWait()) return false;
    const ssize_t n = write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && roomWithinTheWait()) continue;
      return false;  // the terminal has gone, or does not read: nothing more to do for it
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

void Wake() {
  char byte = 0;
  // The pipe is non-blocking: when it is full a wake is already pending.
  [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
}

void OnWakingSignal(int signal) {
  int savedErrno = errno;
  if (signal == SIGINT) interruptArrived = 1;
  if (signal == SIGWINCH) resizeArrived = 1;
  Wake();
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
  raise(SIGTSTP);  // the process stops here until SIGCONT, whose handler takes the modes again
  InstallStopHandler();
  errno = savedErrno;
}

void OnContinueSignal(int) {
  int savedErrno = errno;
  // In the background a mode change would stop the process again (SIGTTOU)
  // and a repaint would draw over the shell; the SIGCONT of a later "fg"
  // does both.
  if (programModesSet && inputDescriptor >= 0 && tcgetpgrp(inputDescriptor) == getpgrp()) {
    modesRestored = false;
    attributesRestored = false;
    tcsetattr(inputDescriptor, TCSANOW, &programModes);
    resizeArrived = 1;
    Wake();
  }
  errno = savedErrno;
}

// Each of the handlers that change the terminal's modes runs with the others
// blocked, so that a restore and a retaking never interleave.
void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  ForEachEndingSignal([&](int s) { sigaddset(&action.sa_mask, s); });
  sigaddset(&action.sa_mask, SIGCONT);
  action.sa_flags = SA_RESTART;
  action.sa_handler = handler;
  sigaction(signal, &action, nullptr);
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

// The terminal opened once more: by its name, or through /proc where it has
// none that can be opened.
int OpenBriefDescriptor(int output) {
  constexpr int kFlags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  char path[128];
  int fd = -1;
  if (ttyname_r(output, path, sizeof path) == 0) fd = open(path, kFlags);
  if (fd < 0 && std::snprintf(path, sizeof path, "/proc/self/fd/%d", output) > 0) fd = open(path, kFlags);
  return fd;
}

}  // namespace

void TerminalSignals::Install(int input, const termios& original, int output, std::string_view reset) {
  inputDescriptor = input;
  outputDescriptor = output;
  originalModes = original;
  resetLength = std::min(reset.size(), sizeof resetBytes);
  std::memcpy(resetBytes, reset.data(), resetLength);
  if (briefDescriptor >= 0) close(briefDescriptor);
  briefDescriptor = OpenBriefDescriptor(output);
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
  ForEachEndingSignal([](int s) { Handle(s, OnEndingSignal); });
  Handle(SIGCONT, OnContinueSignal);
  InstallStopHandler();
  installed = 1;
}

void TerminalSignals::EnterProgramModes(const termios& modes) {
  programModes = modes;
  programModesSet = 1;
  // Marked before the change: a signal in between puts back modes that
  // may not have left, which is harmless; the other order is not.
  modesRestored = false;
  attributesRestored = false;
  tcsetattr(inputDescriptor, TCSANOW, &programModes);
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

void TerminalSignals::RestoreTerminal(std::string_view lastBytes) {
  if (inputDescriptor < 0) return;
  // TCSANOW: TCSADRAIN would wait for output that a stopped terminal never
  // takes. The modes come first, since they matter most to the shell.
  if (!modesRestored && (tcsetattr(inputDescriptor, TCSANOW, &originalModes) == 0 || errno != EINTR))
    modesRestored = true;
  if (!attributesRestored) {
    char bytes[sizeof resetBytes + 16];
    const size_t last = std::min(lastBytes.size(), sizeof bytes - resetLength);
    if (last > 0) std::memcpy(bytes, lastBytes.data(), last);
    std::memcpy(bytes + last, resetBytes, resetLength);
    WriteBrieflyTo(bytes, last + resetLength);
    attributesRestored = true;
  }
}

bool TerminalSignals::WriteBriefly(std::string_view bytes) { return WriteBrieflyTo(bytes.data(), bytes.size()); }

void TerminalSignals::MainThreadSignals(sigset_t& set) {
  sigfillset(&set);
  for (int s : kFaultSignals) sigdelset(&set, s);
  sigdelset(&set, SIGTTIN);
  sigdelset(&set, SIGTTOU);
}

}  // namespace velk
