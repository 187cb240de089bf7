// Reading from the console: single keys with the pending scan code, the line
// editor and its echo, typed text and typed reals.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/screen_text.h"

namespace velk::testing {
namespace {

using namespace std::string_literals;
using Rows = std::vector<std::string>;

// A key wait with nothing typed is a fault of the test, not a reason to abort
// the whole test program.
void FailOnWait(MemoryTerminal& terminal) {
  terminal.OnKeyWait = [] {
    ADD_FAILURE() << "the console waited for a key";
    return KeyEvent{KeyEvent::Kind::Character, 13};
  };
}

constexpr unsigned char kF1 = 0x3B;       // as a character this would be ';'
constexpr unsigned char kCursorUp = 0x48;  // and this 'H'

TEST(ConsoleReadKey, AKeyWithoutACharacterGivesZeroThenItsScanCode) {
  MemoryTerminal terminal;
  Console console(terminal);
  terminal.TypeScan(kF1);
  EXPECT_EQ(console.ReadKey(), 0);
  FailOnWait(terminal);
  EXPECT_EQ(console.ReadKey(), kF1);
}

TEST(ConsoleReadKey, KeysComeInTheOrderTypedWithoutEcho) {
  MemoryTerminal terminal;
  Console console(terminal);
  console.MoveCursor(7, 4);
  terminal.Type("a");
  terminal.TypeScan(kCursorUp);
  terminal.Type("\x03\r\xff");
  const std::vector<unsigned char> expected = {'a', 0, kCursorUp, 3, 13, 255};
  std::vector<unsigned char> read;
  for (size_t i = 0; i < expected.size(); ++i) read.push_back(console.ReadKey());
  EXPECT_EQ(read, expected);
  EXPECT_EQ(Picture(terminal.Shown()), Rows(25, ""));
  EXPECT_EQ(CursorOf(terminal), (Cursor{7, 4}));
}

TEST(ConsoleLineEditor, EachKeyEditsTheLineAndItsEcho) {
  struct Case {
    std::string Typed;
    std::string Line;
  } cases[] = {
      {"abc\r", "abc"},
      {"\b\x13" "ab\r", "ab"},  // Backspace and Ctrl+S on an empty line
      {"abc\b\r", "ab"},
      {"abc\x13" "d\r", "abd"},
      {"abc\x1b\r", ""},
      {"abc\x01xy\r", "xy"},
      {"a\tb\x1a\x03\n\x02" "c\r", "abc"},  // Tab, Ctrl+Z, Ctrl+C, LF, Ctrl+B
      {"a\0b\r"s, "ab"},
      {" \x7f\x80\xff \r", " \x7f\x80\xff "},
  };
  for (const Case& c : cases) {
    MemoryTerminal terminal;
    Console console(terminal);
    console.MoveCursor(5, 3);
    terminal.Type(c.Typed);
    EXPECT_EQ(console.ReadLine(126), c.Line);
    // The echo: the line as it stands, erased characters blanked.
    std::string echo = "    " + c.Line;
    echo.erase(echo.find_last_not_of(' ') + 1);
    EXPECT_EQ(RowText(terminal.Shown(), 3), echo);
    EXPECT_EQ(CursorOf(terminal), (Cursor{1, 4}));
  }
}

TEST(ConsoleLineEditor, KeysWithoutACharacterChangeNothing) {
  MemoryTerminal terminal;
  Console console(terminal);
  terminal.Type("ab");
  terminal.TypeScan(kF1);
  terminal.TypeScan(kCursorUp);
  terminal.Type("\tc");
  terminal.TypeScan(kF1);
  terminal.Type("\r");
  EXPECT_EQ(console.ReadLine(126), "abc");
  EXPECT_EQ(Picture(terminal.Shown())[0], "abc");
}

TEST(ConsoleLineEditor, APendingScanCodeIsNotTakenForTheLine) {
  MemoryTerminal terminal;
  Console console(terminal);
  terminal.TypeScan(kF1);
  EXPECT_EQ(console.ReadKey(), 0);
  terminal.Type("x\r");
  EXPECT_EQ(console.ReadLine(126), "x");
}

TEST(ConsoleLineEditor, Of130CharactersThe126FirstAreKept) {
  MemoryTerminal terminal;
  Console console(terminal);
  std::string typed;
  for (int i = 0; i < 130; ++i) typed += static_cast<char>('0' + i % 10);
  terminal.Type(typed + "\r");
  EXPECT_EQ(console.ReadLine(200), typed.substr(0, 126));
  Rows expected(25, "");
  expected[0] = typed.substr(0, 80);
  expected[1] = typed.substr(80, 46);
  EXPECT_EQ(Picture(terminal.Shown()), expected);
  EXPECT_EQ(CursorOf(terminal), (Cursor{1, 3}));
}

TEST(ConsoleLineEditor, AFullLineTakesACharacterAgainAfterAnErase) {
  MemoryTerminal terminal;
  Console console(terminal);
  const std::string full(126, 'a');
  terminal.Type(full + "b\bXY\r");
  EXPECT_EQ(console.ReadLine(200), std::string(125, 'a') + "X");
}

TEST(ConsoleLineEditor, TheEchoWrapsAndAnEraseDoesNotClimbBack) {
  MemoryTerminal terminal;
  Console console(terminal);
  console.MoveCursor(78, 5);
  terminal.Type("abcd");
  terminal.OnKeyWait = [&] {
    // After "abcd": three characters end row 5, the fourth starts row 6.
    EXPECT_EQ(RowText(terminal.Shown(), 5), std::string(77, ' ') + "abc");
    EXPECT_EQ(RowText(terminal.Shown(), 6), "d");
    EXPECT_EQ(CursorOf(terminal), (Cursor{2, 6}));
    terminal.OnKeyWait = nullptr;
    terminal.Type("\b\b\b\r");
    return terminal.WaitKey();
  };
  EXPECT_EQ(console.ReadLine(126), "a");
  // The erases of "c" and "b" stayed in column 1 of row 6.
  EXPECT_EQ(RowText(terminal.Shown(), 5), std::string(77, ' ') + "abc");
  EXPECT_EQ(RowText(terminal.Shown(), 6), "");
  EXPECT_EQ(CursorOf(terminal), (Cursor{1, 7}));
}

TEST(ConsoleLineEditor, TheEchoScrollsOnTheLastRow) {
  MemoryTerminal terminal;
  Console console(terminal);
  console.WriteText("first row");
  console.MoveCursor(76, 25);
  terminal.Type("12345678\r");
  EXPECT_EQ(console.ReadLine(126), "12345678");
  EXPECT_EQ(RowText(terminal.Shown(), 1), "");
  EXPECT_EQ(RowText(terminal.Shown(), 23), std::string(75, ' ') + "12345");
  EXPECT_EQ(RowText(terminal.Shown(), 24), "678");
  EXPECT_EQ(RowText(terminal.Shown(), 25), "");
  EXPECT_EQ(CursorOf(terminal), (Cursor{1, 25}));
}

TEST(ConsoleLineEditor, RecallKeysCopyFromThePreviousLine) {
  struct Case {
    std::vector<std::string> Lines;  // typed one after the other; the last is checked
    std::string Line;
  } cases[] = {
      {{"\x04\x06\r"}, ""},  // nothing typed before
      {{"abcdef\r", "\x04\x04\r"}, "ab"},
      {{"abcdef\r", "xy\x04\r"}, "xyc"},
      {{"abcdef\r", "\x06\r"}, "abcdef"},
      {{"abcdef\r", "x\x06\r"}, "xbcdef"},
      {{"abcdef\r", "\x04\x06\x04\r"}, "abcdef"},
      {{"abcdef\r", "abcdefg\x04\x06\r"}, "abcdefg"},  // beyond its end
      {{"abcdef\r", "xy\r", "\x06\r"}, "xy"},          // only the last line counts
      {{"abcdef\r", "\r", "\x06\r"}, ""},
      // What the buffer holds: typed and erased characters replace the old
      // ones, but never lengthen the previous line.
      {{"abcdef\r", "wxyz\b\b\x06\r"}, "wxyzef"},
      {{"abcdef\r", "pq\x1b\x06\r"}, "pqcdef"},
      {{"ab\r", "abcd\b\b\x06\r"}, "ab"},
  };
  for (const Case& c : cases) {
    MemoryTerminal terminal;
    Console console(terminal);
    std::string line;
    for (const std::string& typed : c.Lines) {
      terminal.Type(typed);
      line = console.ReadLine(126);
    }
    EXPECT_EQ(line, c.Line) << c.Lines.back();
    EXPECT_EQ(RowText(terminal.Shown(), static_cast<int>(c.Lines.size())), c.Line);
  }
}

TEST(ConsoleLineEditor, RecallRepeatsAWholeFullLine) {
  MemoryTerminal terminal;
  Console console(terminal);
  const std::string full(126, 'r');
  terminal.Type(full + "\r" "\x06\x04\r");
  EXPECT_EQ(console.ReadLine(200), full);
  EXPECT_EQ(console.ReadLine(200), full);
}

TEST(ConsoleReadLine, ALongLineIsCutAndTheNextReadStartsANewLine) {
  MemoryTerminal terminal;
  Console console(terminal);
  console.MoveCursor(31, 12);
  terminal.Type("ABCDEFGHIJKLMNOP\r");
  EXPECT_EQ(console.ReadLine(12), "ABCDEFGHIJKL");
  EXPECT_EQ(RowText(terminal.Shown(), 12), std::string(30, ' ') + "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(CursorOf(terminal), (Cursor{1, 13}));
  // The rest went with the line end, though the buffer still holds it for
  // the recall keys; the next read types a new line on the next row.
  terminal.Type("\x06\r");
  EXPECT_EQ(console.ReadLine(126), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(RowText(terminal.Shown(), 13), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(CursorOf(terminal), (Cursor{1, 14}));
}

TEST(ConsoleReadLine, TextIsTakenExactlyAsTyped) {
  struct Case {
    std::string Typed;
    int Maximum;
    std::string Text;
  } cases[] = {
      {"\r", 12, ""},
      {"  lead trail  \r", 14, "  lead trail  "},
      {"  lead trail  \r", 12, "  lead trail"},
      {"exactly12.ab\r", 12, "exactly12.ab"},
      {"3D.txt\r", 0, ""},
  };
  for (const Case& c : cases) {
    MemoryTerminal terminal;
    Console console(terminal);
    terminal.Type(c.Typed);
    EXPECT_EQ(console.ReadLine(c.Maximum), c.Text) << c.Typed;
    EXPECT_EQ(CursorOf(terminal), (Cursor{1, 2}));
  }
}

TEST(ConsoleReadReal, EnterAloneGoesToTheNextRowAndWaitsThere) {
  MemoryTerminal terminal;
  Console console(terminal);
  console.MoveCursor(31, 13);
  terminal.Type("\r");
  std::optional<Cursor> cursorAtWait;
  terminal.OnKeyWait = [&] {
    cursorAtWait = CursorOf(terminal);
    terminal.OnKeyWait = nullptr;
    terminal.Type("\r");
    return KeyEvent{KeyEvent::Kind::Character, '8'};
  };
  EXPECT_EQ(console.ReadReal(), 8.0L);
  EXPECT_EQ(cursorAtWait, (Cursor{1, 14}));
  EXPECT_EQ(RowText(terminal.Shown(), 14), "8");
  EXPECT_EQ(CursorOf(terminal), (Cursor{1, 15}));
}

TEST(ConsoleReadReal, TakesTheFirstTokenAndDropsTheRestOfItsLine) {
  struct Case {
    std::string Typed;
    long double Value;
    int Rows;  // rows the typing took, so where the next line starts
  } cases[] = {
      {" 12.5 \r", 12.5L, 1},
      {"12.5 17\r", 12.5L, 1},
      {"1e3\r", 1000.0L, 1},
      {".5\r", 0.5L, 1},
      {"5.\r", 5.0L, 1},
      {"\t-7E-1\r", -0.7L, 1},
      {".\r", 0.0L, 1},
      {"+300 K\r", 300.0L, 1},
      {"\x1a" "4\r", 4.0L, 1},  // Ctrl+Z is ignored by the editor
      {"\r  \r42\r", 42.0L, 3},
      // A run is cut at 64 characters: here before the 5.
      {std::string(63, '0') + "15\r", 1.0L, 1},
  };
  for (const Case& c : cases) {
    MemoryTerminal terminal;
    Console console(terminal);
    terminal.Type(c.Typed + "9\r");
    EXPECT_EQ(console.ReadReal(), c.Value) << c.Typed;
    EXPECT_EQ(CursorOf(terminal), (Cursor{1, 1 + c.Rows})) << c.Typed;
    EXPECT_EQ(console.ReadReal(), 9.0L) << c.Typed;
  }
}

TEST(ConsoleReadReal, RefusesTokensOutsideTheSyntaxAndDropsTheirLine) {
  const std::string refused[] = {"abc", "1,5", "12x", "1e", "-", "..5", "+-3"};
  for (const std::string& token : refused) {
    MemoryTerminal terminal;
    Console console(terminal);
    terminal.Type(token + "\r" "9\r");
    EXPECT_EQ(console.ReadReal(), std::nullopt) << token;
    EXPECT_EQ(console.ReadReal(), 9.0L) << token;
  }
}

TEST(ConsoleReadReal, EchoesTheLineWhereTheCursorStood) {
  MemoryTerminal terminal;
  Console console(terminal);
  console.MoveCursor(31, 13);
  terminal.Type("12.5 17\r");
  EXPECT_EQ(console.ReadReal(), 12.5L);
  EXPECT_EQ(RowText(terminal.Shown(), 13), std::string(30, ' ') + "12.5 17");
}

}  // namespace
}  // namespace velk::testing
