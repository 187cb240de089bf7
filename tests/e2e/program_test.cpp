// The program as a person meets it: in an 80 x 25 xterm, through its keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <cstring>
#include <string>

#include "tests/support/posix/menu_session.h"

namespace velk::e2e {
namespace {

using std::chrono::milliseconds;

// xterm's indexed colours for the PC colours the screens use.
constexpr int kXtermLightGreen = 10;  // PC 10
constexpr int kXtermLightCyan = 14;   // PC 11
constexpr int kXtermLightRed = 9;     // PC 12
constexpr int kXtermBlack = 0;

const char* const kMenuPicture =
    "\n"
    "VELK 1.2   (April 23, 2006)\n"
    "\n"
    "Computes Antenna Temperature and G/T Ratio\n"
    "for elevations from 0 to 90 degrees in steps of 5 degrees.\n"
    "(Uniform Sky and Earth temperatures assumed.)\n"
    "\n"
    "\n"
    "\n"
    "Please Select:\n"
    "\n"
    "  1. Far Field Pattern file = 3D.txt        Only 8+3 DOS filenames can be used.\n"
    "  2. Sky   Temperature [K]  =  200.00\n"
    "  3. Earth Temperature [K]  = 1000.00\n"
    "  4. Compute\n"
    "  5. Help\n"
    "  6. Quit\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "Please select option 1-6.\n"
    "\n";

constexpr const char* kHelpPrompt = kContinuePrompt;

class ProgramTest : public MenuSessionTest {
 protected:
  void SetUp() override {
    MenuSessionTest::SetUp();
    Start();
  }

  // Start-up: the help page, then any key for the menu.
  void ReachMenu() {
    ASSERT_TRUE(session_->WaitForRow(24, kHelpPrompt)) << session_->ScreenText();
    session_->Type("x");
    ASSERT_TRUE(session_->WaitForRow(24, kMenuPrompt)) << session_->ScreenText();
  }

  bool CursorAt(int column, int row) {
    return session_->WaitFor([&] { return session_->CursorColumn() == column && session_->CursorRow() == row; });
  }
};

TEST_F(ProgramTest, HelpPageThenMenuInTheirColours) {
  ASSERT_TRUE(session_->WaitForRow(24, kHelpPrompt)) << session_->ScreenText();
  EXPECT_EQ(session_->RowText(1), "");
  EXPECT_EQ(session_->RowText(2), "VELK 1.2   (April 23, 2006)");
  for (int column : {1, 10}) {
    CellView cell = session_->Cell(column, 2);
    EXPECT_EQ(cell.foreground, kXtermLightGreen) << column;
    EXPECT_EQ(cell.background, kXtermBlack) << column;
    EXPECT_FALSE(cell.bold);
    EXPECT_FALSE(cell.blink);
  }
  EXPECT_EQ(session_->Cell(1, 24).foreground, kXtermLightGreen);
  EXPECT_EQ(session_->CursorColumn(), 27);
  EXPECT_EQ(session_->CursorRow(), 24);

  session_->Type("x");
  ASSERT_TRUE(session_->WaitForRow(24, kMenuPrompt));
  EXPECT_EQ(session_->ScreenText(), kMenuPicture);
  EXPECT_EQ(session_->Cell(1, 2).foreground, kXtermLightCyan);
  EXPECT_EQ(session_->Cell(31, 12).foreground, kXtermLightCyan);
  EXPECT_EQ(session_->Cell(1, 24).foreground, kXtermLightCyan);
  EXPECT_EQ(session_->Cell(44, 12).text, " ");
  EXPECT_EQ(session_->Cell(45, 12).text, "O");
  EXPECT_EQ(session_->Cell(45, 12).foreground, kXtermLightRed);
  EXPECT_EQ(session_->Cell(79, 12).foreground, kXtermLightRed);
  // Blank cells too are black, not the terminal's own background.
  for (auto [column, row] : {std::pair{80, 1}, {60, 13}, {80, 25}}) {
    EXPECT_EQ(session_->Cell(column, row).background, kXtermBlack) << column << "," << row;
  }
  EXPECT_TRUE(CursorAt(26, 24));
}

TEST_F(ProgramTest, EditsEachSettingAfterARefusedValue) {
  ReachMenu();
  struct Edit {
    const char* key;
    int row;
    const char* label;
    const char* refused;  // typed, then Enter
    const char* accepted;
    const char* shown;  // the menu row afterwards
  } const edits[] = {
      {"1", 12, "  1. Far Field Pattern file = ", "", "ANT.TXT",
       "  1. Far Field Pattern file = ANT.TXT       Only 8+3 DOS filenames can be used."},
      {"2", 13, "  2. Sky   Temperature [K]  = ", "0", "55.5", "  2. Sky   Temperature [K]  =   55.50"},
      {"3", 14, "  3. Earth Temperature [K]  = ", "10000", "290", "  3. Earth Temperature [K]  =  290.00"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.key);
    session_->Type(e.key);
    // The field is blanked and the cursor waits at its start; for the name
    // only its own twelve columns go, the note stays.
    auto fieldOpen = [&] {
      std::string row = session_->RowText(e.row) + std::string(80, ' ');
      return row.substr(0, 30) == e.label && row.find_first_not_of(' ', 30) >= 44 &&
             session_->CursorColumn() == 31 && session_->CursorRow() == e.row;
    };
    ASSERT_TRUE(session_->WaitFor(fieldOpen)) << session_->ScreenText();
    session_->Type(e.refused);
    ASSERT_TRUE(session_->WaitFor([&] { return session_->RowText(e.row).find(e.label + std::string(e.refused)) == 0; }));
    session_->Type("\r");
    ASSERT_TRUE(session_->WaitFor(fieldOpen)) << session_->ScreenText();
    session_->Type(e.accepted);
    session_->Type("\r");
    ASSERT_TRUE(session_->WaitForRow(e.row, e.shown)) << session_->ScreenText();
    ASSERT_TRUE(session_->WaitForRow(24, kMenuPrompt));
  }
}

TEST_F(ProgramTest, KeysWithoutACharacterDoNothingAtTheMenu) {
  ReachMenu();
  // F3 (VT220 form), Ctrl+Down, F1 (SS3) and Alt+Q: were their bytes taken
  // as characters, the digits in them would open the file name field or help.
  session_->Type("\x1b[13~");
  session_->Type("\x1b[1;5B");
  session_->Type("\x1bOP");
  session_->Type("\x1bq");
  session_->Type("\x1b[15~");
  // Quitting after them proves they were read; the screen is still the menu.
  session_->Type("6");
  std::optional<int> status = session_->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(session_->ScreenText(), kMenuPicture);
}

TEST_F(ProgramTest, QuitLeavesTheMenuAndTheModes) {
  ReachMenu();
  session_->Type("6");
  std::optional<int> status = session_->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(session_->ScreenText(), kMenuPicture);
  EXPECT_EQ(session_->CursorColumn(), 26);
  EXPECT_EQ(session_->CursorRow(), 24);
  EXPECT_TRUE(SameModes(session_->Modes(), before_));
}

TEST_F(ProgramTest, BreakKeyEndsWithStatus255) {
  ReachMenu();
  session_->Type("\x1c");  // Ctrl+backslash
  std::optional<int> status = session_->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 255);
  EXPECT_EQ(session_->RowText(24), "Please select option 1-6.^C");
  EXPECT_EQ(session_->CursorColumn(), 1);
  EXPECT_EQ(session_->CursorRow(), 25);
  EXPECT_TRUE(SameModes(session_->Modes(), before_));
}

TEST_F(ProgramTest, InterruptSignalIsTheBreak) {
  ReachMenu();
  session_->Signal(SIGINT);
  std::optional<int> status = session_->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 255);
  EXPECT_EQ(session_->RowText(24), "Please select option 1-6.^C");
  EXPECT_TRUE(SameModes(session_->Modes(), before_));
}

TEST_F(ProgramTest, BreakInTheLineEditor) {
  ReachMenu();
  session_->Type("2");
  ASSERT_TRUE(session_->WaitFor([&] { return session_->CursorColumn() == 31 && session_->CursorRow() == 13; }));
  session_->Type("12");
  ASSERT_TRUE(session_->WaitFor([&] { return session_->CursorColumn() == 33; }));
  session_->Type("\x1c");
  std::optional<int> status = session_->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 255);
  EXPECT_EQ(session_->RowText(13), "  2. Sky   Temperature [K]  = 12^C");
}

TEST_F(ProgramTest, CtrlCIsAnOrdinaryKey) {
  ReachMenu();
  session_->Type("\x03");
  session_->Type("6");
  std::optional<int> status = session_->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST_F(ProgramTest, EndingSignalsRestoreTheTerminal) {
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(signal));
    session_ = std::make_unique<PtySession>(SessionOptions{"/tmp"});
    ReachMenu();
    ASSERT_FALSE(SameModes(session_->Modes(), before_));  // raw while it runs
    session_->Signal(signal);
    std::optional<int> status = session_->WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), signal);
    EXPECT_EQ(session_->ScreenText(), kMenuPicture);
    EXPECT_TRUE(SameModes(session_->Modes(), before_));
  }
}

TEST(OtherTerminals, EightColoursAndUnknownTerm) {
  // xterm's entry has 8 colours, so bright colours are bold base colours; a
  // TERM with no entry gets the ANSI sequences with the same 8 colours.
  for (const char* term : {"xterm", "velk-no-such-terminal"}) {
    SCOPED_TRACE(term);
    PtySession session(SessionOptions{"/tmp", 80, 25, term});
    ASSERT_TRUE(session.WaitForRow(24, kHelpPrompt)) << session.ScreenText();
    EXPECT_EQ(session.Cell(1, 2).foreground, 2);
    EXPECT_TRUE(session.Cell(1, 2).bold);
    session.Type("x");
    ASSERT_TRUE(session.WaitForRow(24, kMenuPrompt));
    EXPECT_EQ(session.ScreenText(), kMenuPicture);
    CellView menu = session.Cell(1, 10);
    CellView note = session.Cell(45, 12);
    EXPECT_EQ(menu.foreground, 6);
    EXPECT_TRUE(menu.bold);
    EXPECT_EQ(menu.background, kXtermBlack);
    EXPECT_EQ(note.foreground, 1);
    EXPECT_TRUE(note.bold);
    session.Type("6");
    std::optional<int> status = session.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
}

TEST_F(ProgramTest, SmallTerminalShowsNoticeAndGrowingBackRepaints) {
  ReachMenu();
  session_->Resize(40, 20);
  ASSERT_TRUE(session_->WaitForRow(1, "VELK needs a terminal of at least 80 x 2")) << session_->ScreenText();
  session_->Resize(70, 30);
  ASSERT_TRUE(session_->WaitForRow(1, "VELK needs a terminal of at least 80 x 25 characters."))
      << session_->ScreenText();
  session_->Resize(80, 25);
  ASSERT_TRUE(session_->WaitFor([&] { return session_->ScreenText() == kMenuPicture; })) << session_->ScreenText();
  EXPECT_EQ(session_->Cell(45, 12).foreground, kXtermLightRed);
  EXPECT_TRUE(CursorAt(26, 24));
  // Still at the menu, reading keys.
  session_->Type("6");
  std::optional<int> status = session_->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST_F(ProgramTest, LargerTerminalShowsTheScreenAtTheTopLeft) {
  ReachMenu();
  session_->Resize(100, 30);
  ASSERT_TRUE(session_->WaitFor([&] { return session_->RowText(12).size() == 79 && session_->RowText(24) == kMenuPrompt; }));
  EXPECT_EQ(session_->RowText(2), "VELK 1.2   (April 23, 2006)");
  EXPECT_EQ(session_->RowText(26), "");
  session_->Type("6");
  ASSERT_TRUE(session_->WaitExit().has_value());
}

TEST_F(ProgramTest, BreakWhileTheTerminalIsTooSmall) {
  ReachMenu();
  session_->Resize(40, 20);
  ASSERT_TRUE(session_->WaitForRow(1, "VELK needs a terminal of at least 80 x 2"));
  session_->Type("\x1c");
  std::optional<int> status = session_->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 255);
  EXPECT_TRUE(SameModes(session_->Modes(), before_));
}

TEST(SmallTerminal, StartsWithTheNoticeAndWaits) {
  PtySession session(SessionOptions{"/tmp", 60, 20});
  ASSERT_TRUE(session.WaitForRow(1, "VELK needs a terminal of at least 80 x 25 characters.")) << session.ScreenText();
  session.Resize(80, 25);
  ASSERT_TRUE(session.WaitForRow(24, kHelpPrompt)) << session.ScreenText();
  EXPECT_EQ(session.RowText(1), "");
  EXPECT_EQ(session.RowText(2), "VELK 1.2   (April 23, 2006)");
}

TEST(NotATerminal, RefusesWithOneLine) {
  DetachedRun run = RunWithoutTerminal();
  EXPECT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  EXPECT_EQ(run.errors, "velk: needs an interactive terminal of at least 80 x 25 characters\n");
  EXPECT_EQ(run.output, "");
}

}  // namespace
}  // namespace velk::e2e
