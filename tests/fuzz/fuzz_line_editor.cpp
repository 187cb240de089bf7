// The line editor under any key stream. Every line it hands back holds at
// most 126 characters, none of them a control character, and the cursor
// stays on the screen after every key. Beyond those limits, each line must be
// the one a model of the editor written here gives for the same keys: the
// typed-line buffer of 128 bytes that a new line overwrites from its first
// position, so that the recall keys copy what the previous line left there
// (as far as that line reached); ReadReal must give the first token of the
// first line that has one, cut at 64 characters, as the token syntax reads it.
//
// Input: the first byte picks, bit by bit, whether each read is ReadLine or
// ReadReal; the rest are keys, one byte each, where 0xE0 makes the next byte
// the scan code of a key without a character. When the keys are used up,
// Enter ends the line; a read still waiting after that (ReadReal on a blank
// line) gets "0" and Enter.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/support/memory_terminal.h"
#include "numbers/number_syntax.h"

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

class EditorModel {
 public:
  // One key as the editor sees it; true when it ended a line.
  bool Key(const velk::KeyEvent& event) {
    if (event.Type != velk::KeyEvent::Kind::Character) return false;
    const unsigned char c = event.Code;
    if (c == 13) {
      lines.emplace_back(reinterpret_cast<const char*>(buffer_), length_);
      buffer_[length_] = 13;
      buffer_[length_ + 1] = 10;
      previous_ = length_;
      length_ = 0;
      return true;
    }
    if (c == 8 || c == 19) {
      if (length_ > 0) --length_;
    } else if (c == 27 || c == 1) {
      length_ = 0;
    } else if (c == 4) {
      Recall();
    } else if (c == 6) {
      while (Recall()) {
      }
    } else if (c >= 32 && length_ < 126) {
      buffer_[length_++] = c;
    }
    return false;
  }
  std::vector<std::string> lines;  // every line ended so far

 private:
  bool Recall() {
    if (length_ >= previous_ || length_ >= 126 || buffer_[length_] < 32) return false;
    ++length_;  // the byte is already in place
    return true;
  }
  unsigned char buffer_[128] = {};
  size_t length_ = 0;
  size_t previous_ = 0;
};

// The first token of the text, cut at 64 characters, or nothing.
std::optional<std::string> FirstToken(const std::string& line) {
  size_t begin = 0;
  while (begin < line.size() && static_cast<unsigned char>(line[begin]) <= 32) ++begin;
  if (begin == line.size()) return std::nullopt;
  size_t end = begin;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > 32 && end - begin < 64) ++end;
  return line.substr(begin, end - begin);
}

bool SameReal(const std::optional<long double>& a, const std::optional<long double>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || std::memcmp(&*a, &*b, 10) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned choices = data[0];
  size_t next = 1;
  int endings = 0;  // keys handed out since the input was used up

  velk::MemoryTerminal terminal;
  velk::Console console(terminal);
  EditorModel model;
  auto key = [&]() -> velk::KeyEvent {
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
  terminal.OnKeyWait = [&]() -> velk::KeyEvent {
    CheckCursor(console.View());
    const velk::KeyEvent event = key();
    model.Key(event);
    return event;
  };

  for (int read = 0; next < size || read == 0; ++read) {
    const size_t linesBefore = model.lines.size();
    if ((choices >> (read % 8)) & 1) {
      const std::optional<long double> value = console.ReadReal();
      // Blank lines until the one with the token.
      std::optional<std::string> token;
      for (size_t i = linesBefore; i < model.lines.size() && !token; ++i) {
        token = FirstToken(model.lines[i]);
        if (token.has_value() != (i + 1 == model.lines.size())) Fault("ReadReal ended on the wrong line");
      }
      if (!token) Fault("ReadReal returned without a token");
      if (!SameReal(value, velk::ParseReal(*token))) Fault("ReadReal differs from the model's token");
    } else {
      const std::string line = console.ReadLine(255);
      CheckLine(line);
      if (model.lines.size() != linesBefore + 1) Fault("ReadLine took other than one line");
      if (line != model.lines.back()) Fault("ReadLine differs from the model's line");
    }
    CheckCursor(console.View());
    endings = 0;
    if (read > 8 * static_cast<int>(size)) Fault("reads do not use up the keys");
  }
  return 0;
}
