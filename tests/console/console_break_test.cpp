// The break key: noted at any time, acted on at the end of the next write or
// key read with "^C", a line end and exit status 255; and the busy spans in
// which a terminal may act on it at once. Each case runs in a
// death test; the terminal prints the screen it was left with to stderr, where
// the parent matches it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "console/busy_span.h"
#include "console/console.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/screen_text.h"

namespace velk::testing {
namespace {

// Rows up to the last one with text, each in brackets, then the cursor.
std::string Report(std::vector<std::string> rows, int column, int row) {
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string report;
  for (const std::string& text : rows) report += "[" + text + "]";
  return report + " cursor " + std::to_string(column) + "," + std::to_string(row);
}

// Empty rows above the last one, which holds text.
std::vector<std::string> Below(int emptyRows, std::string last) {
  std::vector<std::string> rows(emptyRows, "");
  rows.push_back(std::move(last));
  return rows;
}

class ReportingTerminal : public MemoryTerminal {
 public:
  [[noreturn]] void Leave(int status) override {
    const Screen& screen = Shown();
    std::fprintf(stderr, "%s\n",
                 Report(Picture(screen), screen.CursorColumn(), screen.CursorRow()).c_str());
    MemoryTerminal::Leave(status);
  }
};

struct Case {
  const char* Name;
  std::function<void(ReportingTerminal&, Console&)> run;
  std::vector<std::string> Rows;
  int column, Row;
};

void ExpectBreak(const Case& c) {
  SCOPED_TRACE(c.Name);
  // The report is the last line of the child's stderr. A matcher rather
  // than a regular expression: GoogleTest's own on Windows knows no groups.
  const std::string report = Report(c.Rows, c.column, c.Row) + "\n";
  const auto expected = ::testing::AnyOf(::testing::StrEq(report), ::testing::EndsWith("\n" + report));
  EXPECT_EXIT(
      {
        ReportingTerminal terminal;
        Console console(terminal);
        c.run(terminal, console);
        std::fprintf(stderr, "the operation returned\n");
        std::exit(0);
      },
      ::testing::ExitedWithCode(255), expected);
}

TEST(ConsoleBreakDeathTest, EndsTheNextWrite) {
  const Case cases[] = {
      {"WriteText",
       [](ReportingTerminal& t, Console& c) {
         c.WriteText("Hello");
         t.SetBreakArrived();
         c.WriteText(", world");
       },
       {"Hello, world^C"}, 1, 2},
      {"WriteInteger",
       [](ReportingTerminal& t, Console& c) {
         t.SetBreakArrived();
         c.WriteInteger(42, 4);
       },
       {"  42^C"}, 1, 2},
      {"WriteReal",
       [](ReportingTerminal& t, Console& c) {
         t.SetBreakArrived();
         c.WriteReal(1.5L, 0, 1);
       },
       {"1.5^C"}, 1, 2},
      {"NewLine",
       [](ReportingTerminal& t, Console& c) {
         c.WriteText("x");
         t.SetBreakArrived();
         c.NewLine();
       },
       {"x", "^C"}, 1, 3},
      // Clearing, moving and colours are no writes: the break waits for one.
      {"after other operations",
       [](ReportingTerminal& t, Console& c) {
         c.WriteText("gone");
         t.SetBreakArrived();
         c.ClearScreen();
         c.SetTextColour(14);
         c.MoveCursor(3, 3);
         c.ClearToEndOfLine();
         c.WriteText("x");
       },
       {"", "", "  x^C"}, 1, 4},
      {"on the last row",
       [](ReportingTerminal& t, Console& c) {
         c.WriteText("top");
         c.MoveCursor(1, 25);
         t.SetBreakArrived();
         c.WriteText("x");
       },
       Below(23, "x^C"), 1, 25},
  };
  for (const Case& c : cases) ExpectBreak(c);
}

TEST(ConsoleBreakDeathTest, EndsAKeyRead) {
  const Case cases[] = {
      {"a break key ends the wait",
       [](ReportingTerminal& t, Console& c) {
         c.WriteText("Press any key to continue.");
         t.TypeBreak();
         c.ReadKey();
       },
       {"Press any key to continue.^C"}, 1, 2},
      {"a break during the wait",
       [](ReportingTerminal& t, Console& c) {
         c.WriteText("?");
         t.OnKeyWait = [&t] {
           t.SetBreakArrived();
           return KeyEvent{KeyEvent::Kind::Character, 'y'};
         };
         c.ReadKey();
       },
       {"?^C"}, 1, 2},
      {"a break before the wait wins over typed keys",
       [](ReportingTerminal& t, Console& c) {
         t.Type("y");
         t.SetBreakArrived();
         c.ReadKey();
       },
       {"^C"}, 1, 2},
      {"the pending scan code is not returned",
       [](ReportingTerminal& t, Console& c) {
         t.TypeScan(0x3B);
         if (c.ReadKey() != 0) std::exit(1);
         t.SetBreakArrived();
         c.ReadKey();
       },
       {"^C"}, 1, 2},
      {"in the line editor",
       [](ReportingTerminal& t, Console& c) {
         c.MoveCursor(31, 12);
         t.Type("ABC");
         t.TypeBreak();
         c.ReadLine(12);
       },
       Below(11, std::string(30, ' ') + "ABC^C"), 1, 13},
      {"in a typed real",
       [](ReportingTerminal& t, Console& c) {
         t.Type("3.5");
         t.TypeBreak();
         t.Type("\r");
         c.ReadReal();
       },
       {"3.5^C"}, 1, 2},
  };
  for (const Case& c : cases) ExpectBreak(c);
}

// Where a break can act at once: the terminal hears of the outermost span only.
TEST(ConsoleBreak, BusySpansReachTheTerminalOnceFromTheOutermost) {
  struct SpanTerminal : MemoryTerminal {
    void BeginBusy() override { spans += "["; }
    void EndBusy() override { spans += "]"; }
    std::string spans;
  } terminal;
  Console console(terminal);
  {
    const BusySpan outer(console);
    { const BusySpan inner(console); }
    EXPECT_EQ(terminal.spans, "[");
  }
  { const BusySpan again(console); }
  EXPECT_EQ(terminal.spans, "[][]");
}

TEST(ConsoleBreak, CtrlCIsAnOrdinaryKey) {
  MemoryTerminal terminal;
  Console console(terminal);
  terminal.Type("\x03" "a\x03" "b\r");
  EXPECT_EQ(console.ReadKey(), 3);
  EXPECT_EQ(console.ReadLine(12), "ab");
  EXPECT_EQ(RowText(terminal.Shown(), 1), "ab");
}

}  // namespace
}  // namespace velk::testing
