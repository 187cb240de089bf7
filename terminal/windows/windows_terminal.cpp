// The Win32 console terminal: its modes and code pages, painting, key
// input, the size notice and the ways out.
#include "terminal/windows/windows_terminal.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/console_key_record.h"
#include "terminal/size_notice.h"
#include "terminal/windows/windows_control_events.h"

namespace velk {

namespace {

constexpr UINT kCodePage437 = 437;
constexpr WORD kNoticeAttribute = 0x07;  // light grey on black
constexpr std::string_view kBreakKeyName = "Ctrl+Break";

// How long a break waits for the program's thread to finish what it is
// writing to the console; a paint takes far less.
constexpr auto kOutputWait = std::chrono::milliseconds(25);

// While the notice is up, a window that grows sends no event on every
// console, so its size is looked at again this often.
constexpr DWORD kNoticePollMilliseconds = 250;

// The key mapping keeps its own copy of Win32's numbers; they must agree.
static_assert(console_keys::kCancel == VK_CANCEL && console_keys::kTab == VK_TAB);
static_assert(console_keys::kBack == VK_BACK && console_keys::kReturn == VK_RETURN && console_keys::kEscape == VK_ESCAPE);
static_assert(console_keys::kMenu == VK_MENU && console_keys::kNumLock == VK_NUMLOCK);
static_assert(console_keys::kNumpad0 == VK_NUMPAD0 && console_keys::kF1 == VK_F1);
static_assert(console_keys::kF11 == VK_F11 && console_keys::kF12 == VK_F12);
static_assert(console_keys::kLeftShift == VK_LSHIFT && console_keys::kRightMenu == VK_RMENU);
static_assert(console_keys::kApplications == VK_APPS && console_keys::kInsert == VK_INSERT);
static_assert(console_keys::kLeftAltPressed == LEFT_ALT_PRESSED);
static_assert(console_keys::kRightAltPressed == RIGHT_ALT_PRESSED);
static_assert(console_keys::kLeftCtrlPressed == LEFT_CTRL_PRESSED);
static_assert(console_keys::kRightCtrlPressed == RIGHT_CTRL_PRESSED);
static_assert(console_keys::kShiftPressed == SHIFT_PRESSED && console_keys::kEnhancedKey == ENHANCED_KEY);

// What the console had before the program changed it, kept where the
// control handler, the exit handlers and a crash can reach it.
struct SavedConsole {
  HANDLE Input = nullptr;
  DWORD InputMode = 0;
  UINT InputCodePage = 0;
  UINT OutputCodePage = 0;
  std::atomic<bool> Saved{false};
  std::atomic<bool> Restored{false};
};
SavedConsole gSaved;

// What the control handler's thread needs to end a busy span's break.
struct BusyOutput {
  std::timed_mutex Lock;  // held while the program's thread writes to the console
  HANDLE Output = nullptr;
  bool Processed = true;
};
BusyOutput gOutput;

// Once, from whichever way out comes first; safe on any thread.
void RestoreConsole() {
  if (!gSaved.Saved || gSaved.Restored.exchange(true)) return;
  SetConsoleMode(gSaved.Input, gSaved.InputMode);
  if (gSaved.InputCodePage != 0) SetConsoleCP(gSaved.InputCodePage);
  if (gSaved.OutputCodePage != 0) SetConsoleOutputCP(gSaved.OutputCodePage);
}

LONG WINAPI RestoreOnCrash(EXCEPTION_POINTERS*) {
  RestoreConsole();
  return EXCEPTION_CONTINUE_SEARCH;
}

void RestoreOnAbort(int signal) {
  RestoreConsole();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// On the control handler's thread, during a busy span: the program's thread
// may be in a read that never returns, so the break does not wait for it.
[[noreturn]] void BreakAtOnce() {
  std::unique_lock lock(gOutput.Lock, std::defer_lock);
  (void)lock.try_lock_for(kOutputWait);
  // At the cursor the last paint left, as the console would have written it.
  DWORD written = 0;
  const std::string mark(kBreakMark);
  WriteConsoleA(gOutput.Output, mark.data(), static_cast<DWORD>(mark.size()), &written, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (gOutput.Processed) {
    WriteConsoleA(gOutput.Output, "\r\n", 2, &written, nullptr);
  } else if (GetConsoleScreenBufferInfo(gOutput.Output, &info)) {
    const COORD next = {0, static_cast<SHORT>(std::min<int>(info.dwCursorPosition.Y + 1, info.dwSize.Y - 1))};
    SetConsoleCursorPosition(gOutput.Output, next);
  }
  RestoreConsole();
  // No exit handlers: they would run under the program's thread's feet.
  std::_Exit(kBreakStatus);
}

ConsoleKeyRecord ToKeyRecord(const KEY_EVENT_RECORD& key) {
  ConsoleKeyRecord record;
  record.KeyDown = key.bKeyDown != FALSE;
  record.RepeatCount = key.wRepeatCount;
  record.VirtualKey = key.wVirtualKeyCode;
  record.ScanCode = key.wVirtualScanCode;
  record.Character = static_cast<unsigned char>(key.uChar.AsciiChar);
  record.ControlKeys = key.dwControlKeyState;
  return record;
}

}  // namespace

WindowsTerminal::WindowsTerminal(void* input, void* output) : input_(input), output_(output) {
  DWORD inputMode = 0;
  GetConsoleMode(input_, &inputMode);
  gSaved.Input = input_;
  gSaved.InputMode = inputMode;
  gSaved.InputCodePage = GetConsoleCP();
  gSaved.OutputCodePage = GetConsoleOutputCP();
  gSaved.Saved = true;
  ConsoleControlEvents::Install(RestoreConsole);
  std::atexit(RestoreConsole);
  SetUnhandledExceptionFilter(RestoreOnCrash);
  std::signal(SIGABRT, RestoreOnAbort);

  // Characters both ways in the PC character set: the cells' bytes are
  // shown as code page 437, and typed characters arrive in it.
  SetConsoleOutputCP(kCodePage437);
  SetConsoleCP(kCodePage437);

  // Keys one by one, unechoed, as records rather than terminal sequences;
  // processed input off so that Ctrl+C is a key, window input on so that a
  // resize is told.
  DWORD mode = inputMode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                              ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
  SetConsoleMode(input_, mode | ENABLE_WINDOW_INPUT);

  DWORD outputMode = 0;
  if (GetConsoleMode(output_, &outputMode)) processedOutput_ = (outputMode & ENABLE_PROCESSED_OUTPUT) != 0;
  gOutput.Output = output_;
  gOutput.Processed = processedOutput_;
  // The window is enlarged by the first Show, where it would show the notice.
}

WindowsTerminal::~WindowsTerminal() {
  EndBusy();
  RestoreConsole();
}

void WindowsTerminal::Leave(int status) {
  EndBusy();
  RestoreConsole();
  std::exit(status);
}

void WindowsTerminal::BeginBusy() {
  busy_ = true;
  ConsoleControlEvents::SetBusyBreak(BreakAtOnce);
}

void WindowsTerminal::EndBusy() {
  busy_ = false;
  ConsoleControlEvents::SetBusyBreak(nullptr);
}

void WindowsTerminal::HangUp() {
  // The console has gone from under the program: nothing can be shown or
  // read any more.
  RestoreConsole();
  std::exit(1);
}

bool WindowsTerminal::GrowWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output_, &info)) return false;
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (width >= kScreenColumns && height >= kScreenRows) return false;
  const COORD largest = GetLargestConsoleWindowSize(output_);
  if (largest.X < kScreenColumns || largest.Y < kScreenRows) return false;

  // The buffer first, since a window may not reach past it.
  const COORD size = {static_cast<SHORT>(std::max<int>(info.dwSize.X, kScreenColumns)),
                      static_cast<SHORT>(std::max<int>(info.dwSize.Y, kScreenRows))};
  const std::lock_guard lock(gOutput.Lock);
  if ((size.X != info.dwSize.X || size.Y != info.dwSize.Y) && !SetConsoleScreenBufferSize(output_, size)) return false;
  const int newWidth = std::max(width, kScreenColumns);
  const int newHeight = std::max(height, kScreenRows);
  const int left = std::min<int>(info.srWindow.Left, size.X - newWidth);
  const int top = std::min<int>(info.srWindow.Top, size.Y - newHeight);
  const SMALL_RECT window = {static_cast<SHORT>(left), static_cast<SHORT>(top),
                             static_cast<SHORT>(left + newWidth - 1), static_cast<SHORT>(top + newHeight - 1)};
  return SetConsoleWindowInfo(output_, TRUE, &window) != 0;
}

void WindowsTerminal::TakeControlEvents() {
  if (ConsoleControlEvents::TakeBreak()) breakArrived_ = true;
  // Typed blind while the notice shows: dropped.
  for (int n = ConsoleControlEvents::TakeControlC(); n > 0; --n)
    if (!noticeShown_) keys_.push_back(KeyEvent{KeyEvent::Kind::Character, 3});
}

void WindowsTerminal::ReadInput() {
  DWORD available = 0;
  if (!GetNumberOfConsoleInputEvents(input_, &available)) HangUp();
  if (available == 0) return;
  INPUT_RECORD records[64];
  DWORD count = 0;
  if (!ReadConsoleInputA(input_, records, std::min<DWORD>(available, 64), &count)) HangUp();
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == KEY_EVENT) {
      const MappedKey key = MapConsoleKeyRecord(ToKeyRecord(record.Event.KeyEvent));
      if (!noticeShown_)
        for (int n = 0; n < key.Count; ++n) keys_.push_back(key.Event);
    } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      resized_ = true;
    }
  }
}

void WindowsTerminal::WaitForEvent(unsigned long timeoutMilliseconds) {
  HANDLE handles[2] = {input_, ConsoleControlEvents::WakeEvent()};
  const DWORD count = handles[1] != nullptr ? 2 : 1;
  const DWORD woken = WaitForMultipleObjects(count, handles, FALSE, timeoutMilliseconds);
  if (woken == WAIT_FAILED) HangUp();
  if (woken == WAIT_OBJECT_0) ReadInput();
  TakeControlEvents();
}

bool WindowsTerminal::BreakArrived() {
  TakeControlEvents();
  return breakArrived_;
}

KeyEvent WindowsTerminal::WaitKey() {
  // A key wait is no busy time: the wait itself takes the break.
  const bool busy = busy_;
  if (busy) EndBusy();
  for (;;) {
    TakeControlEvents();
    if (breakArrived_) return {KeyEvent::Kind::Break, 0};
    if (resized_ && lastScreen_) {
      const Screen screen = *lastScreen_;
      Show(screen);
      resized_ = false;
      continue;
    }
    if (!keys_.empty()) {
      const KeyEvent key = keys_.front();
      keys_.pop_front();
      if (busy) BeginBusy();
      return key;
    }
    WaitForEvent(INFINITE);
  }
}

void WindowsTerminal::Beep() {
  const std::lock_guard lock(gOutput.Lock);
  DWORD written = 0;
  if (processedOutput_) {
    WriteConsoleA(output_, "\a", 1, &written, nullptr);
  } else {
    MessageBeep(MB_OK);
  }
}

void WindowsTerminal::ShowSizeNotice(int left, int top, int width, int height) {
  const std::lock_guard lock(gOutput.Lock);
  DWORD written = 0;
  for (int row = 0; row < height; ++row) {
    const COORD at = {static_cast<SHORT>(left), static_cast<SHORT>(top + row)};
    FillConsoleOutputCharacterA(output_, ' ', static_cast<DWORD>(width), at, &written);
    FillConsoleOutputAttribute(output_, kNoticeAttribute, static_cast<DWORD>(width), at, &written);
  }
  const std::vector<std::string> lines = SizeNoticeLines(kBreakKeyName, width, height);
  for (size_t row = 0; row < lines.size(); ++row) {
    const COORD at = {static_cast<SHORT>(left), static_cast<SHORT>(top + static_cast<int>(row))};
    WriteConsoleOutputCharacterA(output_, lines[row].data(), static_cast<DWORD>(lines[row].size()), at, &written);
  }
  const int last = static_cast<int>(lines.size()) - 1;
  const COORD cursor = {static_cast<SHORT>(left + std::min<int>(static_cast<int>(lines.back().size()), width - 1)),
                        static_cast<SHORT>(top + last)};
  SetConsoleCursorPosition(output_, cursor);
  noticeShown_ = true;
  noticeWidth_ = width;
  noticeHeight_ = height;
  full_ = true;
}

bool WindowsTerminal::WaitUntilLargeEnough() {
  // The window is asked to grow once in each wait, and once more after each
  // resize in it, never in a loop.
  bool mayGrow = true;
  for (;;) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    // A console that tells no size is taken as large enough.
    if (!GetConsoleScreenBufferInfo(output_, &info)) {
      if (!origin_) origin_ = Origin{};
      return true;
    }
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (width >= kScreenColumns && height >= kScreenRows) {
      // The screen keeps its place in the buffer while it fits there, so
      // that scrolling the window back does not move it; the cursor brings
      // the window back to it.
      if (!origin_ || noticeShown_ || origin_->Column + kScreenColumns > info.dwSize.X ||
          origin_->Row + kScreenRows > info.dwSize.Y) {
        origin_ = Origin{info.srWindow.Left, info.srWindow.Top};
        noticeShown_ = false;
        noticeWidth_ = -1;
        noticeHeight_ = -1;
        full_ = true;
      }
      return true;
    }
    // A break still acts while the window is too small: the caller goes on
    // and the console ends.
    TakeControlEvents();
    if (breakArrived_) return false;
    if (resized_) {
      resized_ = false;
      mayGrow = true;
      noticeWidth_ = -1;
    }
    if (mayGrow) {
      mayGrow = false;
      if (GrowWindow()) continue;
    }
    if (width != noticeWidth_ || height != noticeHeight_)
      ShowSizeNotice(info.srWindow.Left, info.srWindow.Top, width, height);
    WaitForEvent(kNoticePollMilliseconds);
  }
}

void WindowsTerminal::Paint(const Screen& screen) {
  const int columns = std::min(screen.Columns(), kScreenColumns);
  const int rows = std::min(screen.Rows(), kScreenRows);
  if (shown_.size() != static_cast<size_t>(columns * rows)) {
    shown_.assign(static_cast<size_t>(columns * rows), Cell{});
    full_ = true;
  }

  // The smallest rectangle that holds every changed cell.
  int left = columns, right = -1, top = rows, bottom = -1;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const Cell& cell = screen.At(column + 1, row + 1);
      Cell& shown = shown_[static_cast<size_t>(row * columns + column)];
      if (!full_ && cell == shown) continue;
      shown = cell;
      left = std::min(left, column);
      right = std::max(right, column);
      top = std::min(top, row);
      bottom = std::max(bottom, row);
    }
  }

  if (right >= 0) {
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    std::vector<CHAR_INFO> cells(static_cast<size_t>(width * height));
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        const Cell& cell = screen.At(left + column + 1, top + row + 1);
        CHAR_INFO& info = cells[static_cast<size_t>(row * width + column)];
        info.Char.AsciiChar = static_cast<CHAR>(cell.Character);
        info.Attributes = cell.Attribute;
      }
    }
    SMALL_RECT region = {static_cast<SHORT>(origin_->Column + left), static_cast<SHORT>(origin_->Row + top),
                         static_cast<SHORT>(origin_->Column + right), static_cast<SHORT>(origin_->Row + bottom)};
    const COORD size = {static_cast<SHORT>(width), static_cast<SHORT>(height)};
    // A write that did not land leaves the record of the console unsure.
    full_ = !WriteConsoleOutputA(output_, cells.data(), size, COORD{0, 0}, &region);
  } else {
    full_ = false;
  }

  const int cursorColumn = screen.CursorColumn() - 1;
  const int cursorRow = screen.CursorRow() - 1;
  if (right >= 0 || cursorColumn != cursorColumn_ || cursorRow != cursorRow_) {
    cursorColumn_ = cursorColumn;
    cursorRow_ = cursorRow;
    const COORD cursor = {static_cast<SHORT>(origin_->Column + cursorColumn),
                          static_cast<SHORT>(origin_->Row + cursorRow)};
    SetConsoleCursorPosition(output_, cursor);
  }
}

void WindowsTerminal::Show(const Screen& screen) {
  lastScreen_ = screen;
  TakeControlEvents();
  if (!WaitUntilLargeEnough()) return;
  const std::lock_guard lock(gOutput.Lock);
  Paint(screen);
}

}  // namespace velk
