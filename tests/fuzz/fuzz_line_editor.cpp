// The line editor under any key stream: every line it hands back holds at
// most 126 characters, none of them a control character, and the cursor
// stays on the screen after every key.
//
// Input: the first byte picks, bit by bit, whether each read is ReadLine or
// ReadReal; the rest are keys, one byte each, where 0xE0 makes the next byte
// the scan code of a key without a character. When the keys are used up,
// Enter ends the line; a read still waiting after that (ReadReal on a blank
// line) gets "0" and Enter.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/memory_terminal.h"

namespace {

constexpr size_t kLongestLine = 126;
constexpr unsigned char kScanPrefix = 0xE0;

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "line editor: %s\n", what);
  std::abort();
}

void CheckCursor(const velk::Screen& screen) {
  if (screen.CursorColumn() < 1 || screen.CursorColumn() > screen.Columns() || screen.CursorRow() < 1 ||
      screen.CursorRow() > screen.Rows())
    Fault("the cursor left the screen");
}

void CheckLine(const std::string& line) {
  if (line.size() > kLongestLine) Fault("a line of more than 126 characters");
  for (unsigned char c : line)
    if (c < 32) Fault("a control character in the line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned choices = data[0];
  size_t next = 1;
  int endings = 0;  // keys handed out since the input was used up

  velk::MemoryTerminal terminal;
  velk::Console console(terminal);
  terminal.OnKeyWait = [&]() -> velk::KeyEvent {
    CheckCursor(console.View());
    if (next < size) {
      const unsigned char byte = data[next++];
      if (byte == kScanPrefix && next < size) return {velk::KeyEvent::Kind::Scan, data[next++]};
      return {velk::KeyEvent::Kind::Character, byte};
    }
    // Enter, then "0" Enter for a read that needs a token; nothing reads
    // more than that from an empty stream.
    static constexpr unsigned char kEnding[] = {13, '0', 13};
    if (endings == 3) Fault("still reading after \"0\" and Enter");
    return {velk::KeyEvent::Kind::Character, kEnding[endings++]};
  };

  for (int read = 0; next < size || read == 0; ++read) {
    if ((choices >> (read % 8)) & 1) {
      (void)console.ReadReal();
    } else {
      CheckLine(console.ReadLine(255));
    }
    CheckCursor(console.View());
    endings = 0;
    if (read > 8 * static_cast<int>(size)) Fault("reads do not use up the keys");
  }
  return 0;
}
