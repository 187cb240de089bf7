// The Windows terminal: the Win32 console. A cell's character and attribute
// are the console's own (a CHAR_INFO holds exactly the PC character in code
// page 437 and the PC attribute byte), so the screen model is copied into the
// console's buffer as it is, only the rows and columns that changed. Keys
// come from the console's input records: a character, or for a key without
// one its scan code. Ctrl+Break is the break key; Ctrl+C is the code 3.
//
// The program's screens are 80 x 25. The window is enlarged to that where
// the console allows it, at start and after each resize that leaves it too
// small; a larger window shows them in its top left corner; a smaller one
// shows a notice instead and the program waits inside Show until the window
// is large enough again, dropping the keys typed meanwhile (the break still
// acts). There is no second screen buffer: the last screen stays on display
// after the program ends, and the console's input mode and code pages are put
// back on every way out.
//
// During a busy span a Ctrl+Break ends the program from the control handler's
// thread at once; what the program's thread writes to the console, it writes
// under the output lock the handler takes first.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "console/screen.h"
#include "console/terminal.h"

namespace velk {

class WindowsTerminal : public Terminal {
 public:
  // Takes over the console of these handles (HANDLEs); both must be console
  // handles, that is GetConsoleMode must succeed on them.
  WindowsTerminal(void* input, void* output);
  ~WindowsTerminal() override;

  WindowsTerminal(const WindowsTerminal&) = delete;
  WindowsTerminal& operator=(const WindowsTerminal&) = delete;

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
  struct Origin {
    int Column = 0;  // of the console buffer, counted from 0
    int Row = 0;
  };

  bool GrowWindow();
  bool WaitUntilLargeEnough();
  void ShowSizeNotice(int left, int top, int width, int height);
  void Paint(const Screen& screen);
  void WaitForEvent(unsigned long timeoutMilliseconds);
  void ReadInput();
  void TakeControlEvents();
  [[noreturn]] void HangUp();

  void* input_;
  void* output_;
  bool processedOutput_ = true;
  std::deque<KeyEvent> keys_;
  bool breakArrived_ = false;
  bool resized_ = false;
  bool busy_ = false;

  // Where the screen stands in the console buffer, and what was last written
  // there; full_ until the first paint and after anything else drew over it.
  std::optional<Origin> origin_;
  bool full_ = true;
  bool noticeShown_ = false;
  int noticeWidth_ = -1;
  int noticeHeight_ = -1;
  std::vector<Cell> shown_;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  std::optional<Screen> lastScreen_;
};

}  // namespace velk
