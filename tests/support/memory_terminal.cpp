// The in-memory terminal's key script and its way out.
#include "tests/support/memory_terminal.h"

#include <cstdio>
#include <cstdlib>

namespace velk {

MemoryTerminal::MemoryTerminal(int columns, int rows) : shown_(columns, rows, kStartAttribute) {}

KeyEvent MemoryTerminal::WaitKey() {
  if (breakArrived_) return KeyEvent{KeyEvent::Kind::Break, 0};
  if (keys_.empty()) {
    if (OnKeyWait) return OnKeyWait();
    // A test that runs out of keys would otherwise wait for ever.
    std::fputs("MemoryTerminal: key script exhausted\n", stderr);
    std::abort();
  }
  const KeyEvent event = keys_.front();
  keys_.pop_front();
  return event;
}

void MemoryTerminal::Leave(int status) {
  // std::exit flushes too, but a death test's parent reads stdout through a
  // pipe and must see what was printed before the exit.
  std::fflush(stdout);
  std::exit(status);
}

void MemoryTerminal::Type(std::string_view characters) {
  for (char character : characters)
    keys_.push_back(KeyEvent{KeyEvent::Kind::Character, static_cast<unsigned char>(character)});
}

void MemoryTerminal::TypeScan(unsigned char scanCode) { keys_.push_back(KeyEvent{KeyEvent::Kind::Scan, scanCode}); }

void MemoryTerminal::TypeBreak() { keys_.push_back(KeyEvent{KeyEvent::Kind::Break, 0}); }

std::string MemoryTerminal::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= shown_.Columns(); ++column)
    text.push_back(static_cast<char>(shown_.At(column, row).Character));
  return text;
}

}  // namespace velk
