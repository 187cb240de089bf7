// A terminal that is only a screen in memory, for drawing the program's
// screens where there is no one to look at them (the command line's text
// output, whole screens printed for comparison). A key wait is answered at
// once with a blank, after telling the hook that the screen is waiting.
#pragma once

#include <functional>

#include "console/terminal.h"

namespace velk {

class OffscreenTerminal final : public Terminal {
 public:
  OffscreenTerminal() : shown_(kScreenColumns, kScreenRows, kStartAttribute) {}

  int Columns() const override { return shown_.Columns(); }
  int Rows() const override { return shown_.Rows(); }
  void Show(const Screen& screen) override { shown_ = screen; }
  void Beep() override {}
  KeyEvent WaitKey() override {
    if (OnKeyWait) OnKeyWait(shown_);
    return KeyEvent{KeyEvent::Kind::Character, ' '};
  }
  bool BreakArrived() override { return false; }
  [[noreturn]] void Leave(int status) override;

  std::function<void(const Screen&)> OnKeyWait;

  const Screen& Shown() const { return shown_; }

 private:
  Screen shown_;
};

}  // namespace velk
