// The real terminal: a Linux tty driven through termios and terminfo. It puts
// the tty into raw mode (every key reaches the program: Ctrl+C as code 3,
// Ctrl+S and Ctrl+Q too, Enter as 13), shows the screen model by sending only
// what changed, decodes the bytes of keys into PC key codes and scan codes,
// takes Ctrl+\ and SIGINT as the break key, and puts the tty back as it found
// it on every way out. There is no alternate screen: the last screen stays on
// display after the program ends.
//
// The program's screens are 80 x 25. A larger terminal shows them in its top
// left corner; a smaller one is asked to grow and shows a notice instead, and
// the program waits inside Show until the terminal is large enough again;
// keys typed meanwhile are dropped, the break still acts.
//
// During a busy span a watcher thread reads the keys and the signals, so that
// a break ends the program at once whatever the main thread is doing (a read
// that blocks, a line that never ends), and a resize or a return from a stop
// is repainted from the last screen shown. The main thread does not read keys
// or signals then; everything written to the tty, by either thread, is
// written under one output lock.
#pragma once

#include <termios.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "terminal/key_decoder.h"
#include "console/screen.h"
#include "terminal/posix/screen_painter.h"
#include "console/terminal.h"
#include "terminal/posix/terminal_capabilities.h"

namespace velk {

class PosixTerminal : public Terminal {
 public:
  // Takes over the tty on these descriptors (both must be terminals), which
  // shows what these capabilities say (they must be usable).
  PosixTerminal(int input, int output, TerminalCapabilities capabilities);
  ~PosixTerminal() override;

  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  int Columns() const override { return kScreenColumns; }
  int Rows() const override { return kScreenRows; }
  void Show(const Screen& screen) override;
  void Beep() override;
  KeyEvent WaitKey() override;
  bool BreakArrived() override;
  void BeginBusy() override;
  void EndBusy() override;
  [[noreturn]] void Leave(int status) override;

 private:
  enum class Wake { Input, Signal, TimedOut, Stop };

  void EnterRawMode();
  void Restore();
  Wake WaitForEvent(int timeoutMilliseconds, int stopDescriptor = -1);
  void ReadInput();
  void Decode(unsigned char byte);
  void HandleSignals();
  KeyEvent NextKey();
  bool LargeEnough(std::string& notice);
  void WaitForSizeChange(std::unique_lock<std::timed_mutex>& lock);
  void Send(const std::string& bytes);
  [[noreturn]] void HangUp();

  void StartWatcher();
  void StopWatcher();
  void Watch();
  void RepaintFromWatcher();
  [[noreturn]] void BreakNow();

  int input_;
  int output_;
  termios original_{};
  TerminalCapabilities capabilities_;
  bool utf8_;
  KeyDecoder decoder_;
  std::deque<KeyEvent> keys_;
  // Set by whichever thread reads the keys and signals; the watcher acts on
  // it itself, the main thread reads it from Show.
  std::atomic<bool> breakArrived_{false};
  std::atomic<bool> resized_{false};

  // Held while the tty is written to and while what follows changes.
  std::timed_mutex outputLock_;
  ScreenPainter painter_;
  std::optional<Screen> lastScreen_;
  // The size notice is up: keys read meanwhile are dropped.
  std::atomic<bool> noticeShown_{false};
  int noticeColumns_ = -1;  // the size it was drawn for; -1: to be drawn again
  int noticeRows_ = -1;
  // The main thread waits inside Show, during a busy span, for the watcher
  // to tell it of a resize.
  bool waitingForSize_ = false;
  std::condition_variable_any sizeChanged_;

  // The busy span's watcher; decoder_ and keys_ are its own while it runs
  // and the main thread's otherwise.
  bool busy_ = false;
  std::thread watcher_;
  int stopPipe_[2] = {-1, -1};
};

}  // namespace velk
