// The tty terminal: raw mode, painting, key input, signals, the size
// notice and the ways out.
#include "terminal/posix/posix_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "terminal/posix/terminal_signals.h"
#include "terminal/size_notice.h"

namespace velk {

namespace {

// How long the rest of a key's sequence may take after an Esc before the Esc
// counts as the Esc key. Terminals send a sequence in one burst; over ssh the
// bytes of one burst still arrive together.
constexpr int kEscapeWaitMilliseconds = 50;

// CAN ends an escape sequence the terminal may be in the middle of, in case an
// ending signal interrupts a write halfway through one.
constexpr char kCancel = '\x18';

bool TerminalIsUtf8() {
  const char* current = setlocale(LC_CTYPE, nullptr);
  std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  }
  // The rest of the program keeps the C locale's character classes.
  setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

void RestoreAtExit() { TerminalSignals::RestoreTerminal(); }

}  // namespace

PosixTerminal::PosixTerminal(int input, int output)
    : input_(input),
      output_(output),
      capabilities_(TerminalCapabilities::FromTerminfo(output)),
      utf8_(TerminalIsUtf8()),
      decoder_(utf8_),
      painter_(capabilities_, utf8_) {
  for (const KeyString& k : capabilities_.Keys()) decoder_.AddSequence(k.Bytes, k.Key);
  tcgetattr(input_, &original_);
  std::string reset(1, kCancel);
  reset += capabilities_.Get(Capability::ExitAttributes);
  reset += capabilities_.Get(Capability::CursorNormal);
  TerminalSignals::Install(input_, original_, output_, reset);
  std::atexit(RestoreAtExit);
  EnterRawMode();
}

PosixTerminal::~PosixTerminal() { Restore(); }

void PosixTerminal::EnterRawMode() {
  termios raw = original_;
  // ICRNL off so that Enter arrives as 13 and Ctrl+J as 10; IXON off so that
  // Ctrl+S (a line editor key) and Ctrl+Q reach the program.
  raw.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  // ISIG off: Ctrl+C is the character 3, Ctrl+\ and Ctrl+Z are keys too.
  // IEXTEN off: otherwise Ctrl+V would quote the next key away from us.
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  TerminalSignals::SetProgramModes(raw);
  tcsetattr(input_, TCSADRAIN, &raw);
}

void PosixTerminal::Restore() {
  if (restored_) return;
  restored_ = true;
  TerminalSignals::RestoreTerminal();
}

void PosixTerminal::Leave(int status) {
  Restore();
  std::exit(status);
}

void PosixTerminal::HangUp() {
  // The terminal has gone (its last reader closed, or the line hung up): end
  // as a hangup would, quietly.
  Restore();
  signal(SIGHUP, SIG_DFL);
  raise(SIGHUP);
  _exit(128 + SIGHUP);
}

void PosixTerminal::Send(const std::string& bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(output_, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd out{output_, POLLOUT, 0};
        poll(&out, 1, 100);
        continue;
      }
      return;  // the terminal has gone; the next read notices
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
}

void PosixTerminal::Decode(unsigned char byte) {
  std::vector<KeyEvent> keys;
  decoder_.Feed(byte, keys);
  for (const KeyEvent& key : keys) {
    // The break is no key in the queue: it acts at once, ahead of keys typed
    // before it.
    if (key.Type == KeyEvent::Kind::Break) {
      breakArrived_ = true;
    } else {
      keys_.push_back(key);
    }
  }
}

void PosixTerminal::ReadInput() {
  unsigned char buffer[256];
  ssize_t n = read(input_, buffer, sizeof buffer);
  if (n > 0) {
    for (ssize_t i = 0; i < n; ++i) Decode(buffer[i]);
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  HangUp();
}

void PosixTerminal::HandleSignals() {
  SignalEvents events = TerminalSignals::Take();
  if (events.Interrupt) breakArrived_ = true;
  if (events.Resize) resized_ = true;
}

PosixTerminal::Wake PosixTerminal::WaitForEvent(int timeoutMilliseconds) {
  bool sequenceOpen = decoder_.Pending();
  if (sequenceOpen) timeoutMilliseconds = kEscapeWaitMilliseconds;
  pollfd fds[2] = {{input_, POLLIN, 0}, {TerminalSignals::WakeDescriptor(), POLLIN, 0}};
  int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeoutMilliseconds);
  if (ready < 0) {
    HandleSignals();
    return Wake::Signal;
  }
  if (ready == 0) {
    if (sequenceOpen) {
      std::vector<KeyEvent> keys;
      decoder_.Timeout(keys);
      for (const KeyEvent& key : keys) keys_.push_back(key);
    }
    return Wake::TimedOut;
  }
  Wake wake = Wake::Signal;
  if (fds[1].revents != 0) HandleSignals();
  if (fds[0].revents != 0) {
    ReadInput();
    wake = Wake::Input;
  }
  return wake;
}

bool PosixTerminal::BreakArrived() {
  HandleSignals();
  // A Ctrl+\ typed while the program computes sits unread in the tty's queue;
  // take what is there (without waiting) so that it is seen now.
  for (int reads = 0; reads < 64 && !breakArrived_; ++reads) {
    pollfd in{input_, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0) break;
    ReadInput();
  }
  return breakArrived_;
}

KeyEvent PosixTerminal::WaitKey() {
  for (;;) {
    HandleSignals();
    if (breakArrived_) return {KeyEvent::Kind::Break, 0};
    if (resized_ && lastScreen_) {
      Screen screen = *lastScreen_;
      Show(screen);
      continue;
    }
    if (!keys_.empty()) {
      KeyEvent key = keys_.front();
      keys_.pop_front();
      return key;
    }
    WaitForEvent(-1);
  }
}

void PosixTerminal::Beep() { Send(capabilities_.Get(Capability::Bell)); }

void PosixTerminal::ShowSizeNotice(int columns) {
  std::string bytes = capabilities_.Get(Capability::ExitAttributes);
  bytes += capabilities_.Get(Capability::ClearScreen);
  bytes += kSizeNotice.substr(0, static_cast<size_t>(std::max(columns, 1)));
  Send(bytes);
}

bool PosixTerminal::WaitUntilLargeEnough() {
  int noticeColumns = -1;
  for (;;) {
    winsize size{};
    // A terminal that tells no size (0 x 0, or no answer) is taken as large enough.
    if (ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return true;
    if (size.ws_col >= kScreenColumns && size.ws_row >= kScreenRows) return true;
    // A break (or an ending signal, handled in its handler) still acts while
    // the terminal is too small: the caller goes on and the console ends.
    if (breakArrived_) return false;
    if (resized_ || size.ws_col != noticeColumns) {
      resized_ = false;
      ShowSizeNotice(size.ws_col);
      noticeColumns = size.ws_col;
      painter_.Invalidate();
    }
    WaitForEvent(-1);
  }
}

void PosixTerminal::Show(const Screen& screen) {
  lastScreen_ = screen;
  HandleSignals();
  if (!WaitUntilLargeEnough()) return;
  if (resized_) {
    // After a resize the terminal may have reflowed or cleared what it
    // showed, so our record of it no longer holds.
    resized_ = false;
    painter_.Invalidate();
  }
  std::string bytes = painter_.Paint(screen);
  if (!bytes.empty()) Send(bytes);
}

}  // namespace velk
