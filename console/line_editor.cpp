// The line editor: the typed-line buffer of the console, filled one key at
// a time with its editing and recall keys, and the reads that take a text or
// a real number from it.
#include <string>

#include "console/character_codes.h"
#include "console/console.h"
#include "numbers/number_syntax.h"

namespace velk {

namespace {

// 126 characters and CR LF fill the 128-byte typed-line buffer.
constexpr int kMaximumLineLength = 126;

}  // namespace

std::string Console::ReadLine(int maximumLength) {
  if (LineUsedUp()) EditLine();
  std::string text;
  for (; readPosition_ < lineLength_ && static_cast<int>(text.size()) < maximumLength; ++readPosition_)
    text.push_back(static_cast<char>(line_[readPosition_]));
  readPosition_ = lineLength_ + 2;
  return text;
}

std::optional<long double> Console::ReadReal() {
  for (;;) {
    if (LineUsedUp()) EditLine();
    // Blanks, control codes and line ends all separate tokens. Typed lines
    // never hold the end-of-text code 26: the editor ignores Ctrl+Z.
    if (line_[readPosition_] > 32) break;
    ++readPosition_;
  }
  std::string token;
  while (line_[readPosition_] > 32 && static_cast<int>(token.size()) < kMaximumRealTokenLength)
    token.push_back(static_cast<char>(line_[readPosition_++]));
  readPosition_ = lineLength_ + 2;
  return ParseReal(token);
}

bool Console::LineUsedUp() const { return lineLength_ < 0 || readPosition_ >= lineLength_ + 2; }

void Console::EditLine() {
  // The recall keys copy from the bytes the previous line left behind; a new
  // line writes over them from the first position as it grows.
  const int previousLength = lineLength_ < 0 ? 0 : lineLength_;
  int length = 0;
  lineLength_ = -1;
  readPosition_ = 0;

  auto append = [&](unsigned char character) {
    line_[length++] = character;
    Put(character);
  };
  auto erase = [&] {
    --length;
    Put(kBackspace);
    Put(' ');
    Put(kBackspace);
  };
  auto recall = [&] {
    if (length >= previousLength || length >= kMaximumLineLength || line_[length] < 32) return false;
    append(line_[length]);
    return true;
  };

  for (;;) {
    // A key without a character leaves its scan code pending; the editor
    // wants neither code.
    pendingKey_.reset();
    const unsigned char key = ReadKey();
    switch (key) {
      case kCarriageReturn:
        line_[length] = kCarriageReturn;
        line_[length + 1] = kLineFeed;
        lineLength_ = length;
        Put(kCarriageReturn);
        Put(kLineFeed);
        Show();
        return;
      case kBackspace:
      case kCtrlS:
        if (length > 0) erase();
        break;
      case kEscape:
      case kCtrlA:
        while (length > 0) erase();
        break;
      case kCtrlD:
        recall();
        break;
      case kCtrlF:
        while (recall()) {
        }
        break;
      default:
        if (key >= 32 && length < kMaximumLineLength) append(key);
        break;
    }
    Show();
  }
}

}  // namespace velk
