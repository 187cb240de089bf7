// The real terminal: a Linux tty driven through termios and terminfo. It puts
// the tty into raw mode (every key reaches the program: Ctrl+C as code 3,
// Ctrl+S and Ctrl+Q too, Enter as 13), shows the screen model by sending only
// what changed, decodes the bytes of keys into PC key codes and scan codes,
// takes Ctrl+\ and SIGINT as the break key, and puts the tty back as it found
// it on every way out. There is no alternate screen: the last screen stays on
// display after the program ends.
//
// The program's screens are 80 x 25. A larger terminal shows them in its top
// left corner; a smaller one shows a one-line notice instead and the program
// waits inside Show until the terminal is large enough again.
#pragma once

#include <termios.h>

#include <deque>
#include <optional>
#include <string>

#include "terminal/key_decoder.h"
#include "console/screen.h"
#include "terminal/posix/screen_painter.h"
#include "console/terminal.h"
#include "terminal/posix/terminal_capabilities.h"

namespace velk {

class PosixTerminal : public Terminal {
 public:
  // Takes over the tty on these descriptors (both must be terminals).
  PosixTerminal(int input, int output);
  ~PosixTerminal() override;

  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  int Columns() const override { return kScreenColumns; }
  int Rows() const override { return kScreenRows; }
  void Show(const Screen& screen) override;
  void Beep() override;
  KeyEvent WaitKey() override;
  bool BreakArrived() override;
  [[noreturn]] void Leave(int status) override;

 private:
  enum class Wake { Input, Signal, TimedOut };

  void EnterRawMode();
  void Restore();
  Wake WaitForEvent(int timeoutMilliseconds);
  void ReadInput();
  void Decode(unsigned char byte);
  void HandleSignals();
  bool WaitUntilLargeEnough();
  void ShowSizeNotice(int columns);
  void Send(const std::string& bytes);
  [[noreturn]] void HangUp();

  int input_;
  int output_;
  termios original_{};
  bool restored_ = false;
  TerminalCapabilities capabilities_;
  bool utf8_;
  KeyDecoder decoder_;
  ScreenPainter painter_;
  std::deque<KeyEvent> keys_;
  bool breakArrived_ = false;
  bool resized_ = false;
  std::optional<Screen> lastScreen_;
};

}  // namespace velk
