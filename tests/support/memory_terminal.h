// A terminal held in memory, for tests and tools: it keeps the cells that the
// console last showed and takes keys from a scripted queue. When the console
// waits for a key and the queue is empty, the OnKeyWait hook is asked for the
// next event; without a hook that is a fault of the script, reported and
// aborted. Leave() ends the process with the status, as the real one does.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "console/terminal.h"

namespace velk {

class MemoryTerminal : public Terminal {
 public:
  explicit MemoryTerminal(int columns = 80, int rows = 25);

  int Columns() const override { return shown_.Columns(); }
  int Rows() const override { return shown_.Rows(); }
  void Show(const Screen& screen) override { shown_ = screen; }
  void Beep() override { ++beeps_; }
  KeyEvent WaitKey() override;
  bool BreakArrived() override { return breakArrived_; }
  [[noreturn]] void Leave(int status) override;

  // Script: characters, keys without a character (scan codes), the break key.
  void Type(std::string_view characters);
  void TypeScan(unsigned char scanCode);
  void TypeBreak();
  void SetBreakArrived() { breakArrived_ = true; }

  std::function<KeyEvent()> OnKeyWait;

  const Screen& Shown() const { return shown_; }
  // Row text (1-based), trailing blanks kept; and its attributes.
  std::string RowText(int row) const;
  int Beeps() const { return beeps_; }
  size_t PendingKeys() const { return keys_.size(); }

 private:
  Screen shown_;
  std::deque<KeyEvent> keys_;
  bool breakArrived_ = false;
  int beeps_ = 0;
};

}  // namespace velk
