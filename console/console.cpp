// The console keeps its own model of the screen and treats the terminal as a
// display of that model: every operation edits the cells and the cursor, then
// hands the whole model over once (the terminal works out what changed). The
// model, not the terminal, decides wrapping and scrolling, so the program's
// screens come out the same on every terminal.
#include "console/console.h"

#include <cstdlib>

#include "console/character_codes.h"
#include "numbers/number_format.h"

namespace velk {

namespace {

constexpr unsigned char kBlinkBit = 0x80;
constexpr unsigned char kForegroundBits = 0x0F;
constexpr unsigned char kBackgroundBits = 0x70;

}  // namespace

Console::Console(Terminal& terminal)
    : terminal_(terminal),
      screen_(terminal.Columns(), terminal.Rows(), kStartAttribute),
      attribute_(static_cast<unsigned char>(
          screen_.At(screen_.CursorColumn(), screen_.CursorRow()).Attribute & ~kBlinkBit)) {}

void Console::ClearScreen() {
  for (int row = 1; row <= screen_.Rows(); ++row)
    for (int column = 1; column <= screen_.Columns(); ++column) screen_.At(column, row) = Cell{' ', attribute_};
  screen_.PlaceCursor(1, 1);
  Show();
}

void Console::MoveCursor(int column, int row) {
  if (column < 1 || column > screen_.Columns() || row < 1 || row > screen_.Rows()) return;
  screen_.PlaceCursor(column, row);
  Show();
}

void Console::ClearToEndOfLine() {
  const int row = screen_.CursorRow();
  for (int column = screen_.CursorColumn(); column <= screen_.Columns(); ++column)
    screen_.At(column, row) = Cell{' ', attribute_};
  Show();
}

void Console::SetTextColour(int colour) {
  const unsigned char code = static_cast<unsigned char>(colour);
  unsigned char foreground = code & kForegroundBits;
  unsigned char blink = code >= 16 ? kBlinkBit : 0;
  attribute_ = static_cast<unsigned char>((attribute_ & kBackgroundBits) | foreground | blink);
}

void Console::SetBackground(int colour) {
  const unsigned char background = static_cast<unsigned char>(colour) & 0x07;
  attribute_ = static_cast<unsigned char>((attribute_ & ~kBackgroundBits) | (background << 4));
}

void Console::WriteText(std::string_view text) {
  for (char character : text) Put(static_cast<unsigned char>(character));
  Show();
  CheckBreak();
}

void Console::WriteInteger(int32_t value, int width) { WriteText(FormatInteger(value, width)); }

void Console::WriteReal(long double value, int width, int decimals) {
  WriteText(FormatReal(value, width, decimals));
}

void Console::NewLine() {
  Put(kCarriageReturn);
  Put(kLineFeed);
  Show();
  CheckBreak();
}

unsigned char Console::ReadKey() {
  if (pendingKey_) {
    const unsigned char code = *pendingKey_;
    pendingKey_.reset();
    CheckBreak();
    return code;
  }
  // A break that came while the program was busy is the key this wait gets.
  CheckBreak();
  const KeyEvent event = terminal_.WaitKey();
  unsigned char code = 0;
  switch (event.Type) {
    case KeyEvent::Kind::Break:
      breakFlag_ = true;
      break;
    case KeyEvent::Kind::Character:
      code = event.Code;
      break;
    case KeyEvent::Kind::Scan:
      pendingKey_ = event.Code;
      break;
  }
  CheckBreak();
  return code;
}

void Console::Put(unsigned char character) {
  int column = screen_.CursorColumn();
  int row = screen_.CursorRow();
  switch (character) {
    case kCarriageReturn:
      column = 1;
      break;
    case kLineFeed:
      if (row == screen_.Rows())
        Scroll();
      else
        ++row;
      break;
    case kBackspace:
      if (column > 1) --column;
      break;
    case kBell:
      // What was written before the bell is on the screen when it sounds.
      Show();
      terminal_.Beep();
      break;
    default:
      screen_.At(column, row) = Cell{character, attribute_};
      if (++column > screen_.Columns()) {
        column = 1;
        if (row == screen_.Rows())
          Scroll();
        else
          ++row;
      }
      break;
  }
  screen_.PlaceCursor(column, row);
}

void Console::Scroll() {
  const int columns = screen_.Columns();
  const int rows = screen_.Rows();
  for (int row = 1; row < rows; ++row)
    for (int column = 1; column <= columns; ++column) screen_.At(column, row) = screen_.At(column, row + 1);
  for (int column = 1; column <= columns; ++column) screen_.At(column, rows) = Cell{' ', attribute_};
}

void Console::Show() { terminal_.Show(screen_); }

void Console::BeginBusy() {
  if (busyDepth_++ == 0) terminal_.BeginBusy();
}

void Console::EndBusy() {
  if (busyDepth_ > 0 && --busyDepth_ == 0) terminal_.EndBusy();
}

void Console::CheckBreak() {
  if (!breakFlag_ && terminal_.BreakArrived()) breakFlag_ = true;
  if (breakFlag_) Break();
}

void Console::Break() {
  for (char character : kBreakMark) Put(static_cast<unsigned char>(character));
  Put(kCarriageReturn);
  Put(kLineFeed);
  Show();
  terminal_.Leave(kBreakStatus);
  // The compiler cannot see that a virtual Leave never returns; an overrider
  // that did would let the interrupted operation carry on.
  std::exit(kBreakStatus);
}

}  // namespace velk
