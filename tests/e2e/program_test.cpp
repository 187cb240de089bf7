// The program as a person meets it: in an 80 x 25 xterm, through its keys;
// on other terminals, in smaller ones, and as signals and stops find it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/posix/menu_session.h"
#include "tests/support/scratch_folder.h"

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

// The notice of a terminal too small, in its whole width.
const char* const kNoticeLines[] = {
    "VELK needs a terminal of at least 80 x 25 characters.",
    "Enlarge the window to go on, or press Ctrl+\\ to quit.",
};
const std::string kNoticeIn70Columns =
    std::string(kNoticeLines[0]) + "\n" + kNoticeLines[1] + "\n" + std::string(28, '\n');
const std::string kNoticeIn40Columns =
    "VELK needs a terminal of at least 80 x\n"
    "25 characters.\n"
    "Enlarge the window to go on, or press\n"
    "Ctrl+\\ to quit.\n" +
    std::string(16, '\n');

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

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
    EXPECT_EQ(cell.Foreground, kXtermLightGreen) << column;
    EXPECT_EQ(cell.Background, kXtermBlack) << column;
    EXPECT_FALSE(cell.Bold);
    EXPECT_FALSE(cell.Blink);
  }
  EXPECT_EQ(session_->Cell(1, 24).Foreground, kXtermLightGreen);
  EXPECT_EQ(session_->CursorColumn(), 27);
  EXPECT_EQ(session_->CursorRow(), 24);

  session_->Type("x");
  ASSERT_TRUE(session_->WaitForRow(24, kMenuPrompt));
  EXPECT_EQ(session_->ScreenText(), kMenuPicture);
  EXPECT_EQ(session_->Cell(1, 2).Foreground, kXtermLightCyan);
  EXPECT_EQ(session_->Cell(31, 12).Foreground, kXtermLightCyan);
  EXPECT_EQ(session_->Cell(1, 24).Foreground, kXtermLightCyan);
  EXPECT_EQ(session_->Cell(44, 12).Text, " ");
  EXPECT_EQ(session_->Cell(45, 12).Text, "O");
  EXPECT_EQ(session_->Cell(45, 12).Foreground, kXtermLightRed);
  EXPECT_EQ(session_->Cell(79, 12).Foreground, kXtermLightRed);
  // Blank cells too are black, not the terminal's own background.
  for (auto [column, row] : {std::pair{80, 1}, {60, 13}, {80, 25}}) {
    EXPECT_EQ(session_->Cell(column, row).Background, kXtermBlack) << column << "," << row;
  }
  EXPECT_TRUE(CursorAt(26, 24));
}

TEST_F(ProgramTest, EditsEachSettingAfterARefusedValue) {
  ReachMenu();
  struct Edit {
    const char* Key;
    int Row;
    const char* Label;
    const char* Refused;  // typed, then Enter
    const char* Accepted;
    const char* Shown;  // the menu row afterwards
  } const edits[] = {
      {"1", 12, "  1. Far Field Pattern file = ", "", "ANT.TXT",
       "  1. Far Field Pattern file = ANT.TXT       Only 8+3 DOS filenames can be used."},
      {"2", 13, "  2. Sky   Temperature [K]  = ", "0", "55.5", "  2. Sky   Temperature [K]  =   55.50"},
      {"3", 14, "  3. Earth Temperature [K]  = ", "10000", "290", "  3. Earth Temperature [K]  =  290.00"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.Key);
    session_->Type(e.Key);
    // The field is blanked and the cursor waits at its start; for the name
    // only its own twelve columns go, the note stays.
    auto fieldOpen = [&] {
      std::string row = session_->RowText(e.Row) + std::string(80, ' ');
      return row.substr(0, 30) == e.Label && row.find_first_not_of(' ', 30) >= 44 &&
             session_->CursorColumn() == 31 && session_->CursorRow() == e.Row;
    };
    ASSERT_TRUE(session_->WaitFor(fieldOpen)) << session_->ScreenText();
    session_->Type(e.Refused);
    ASSERT_TRUE(session_->WaitFor([&] { return session_->RowText(e.Row).find(e.Label + std::string(e.Refused)) == 0; }));
    session_->Type("\r");
    ASSERT_TRUE(session_->WaitFor(fieldOpen)) << session_->ScreenText();
    session_->Type(e.Accepted);
    session_->Type("\r");
    ASSERT_TRUE(session_->WaitForRow(e.Row, e.Shown)) << session_->ScreenText();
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

// Every catchable signal whose default action ends the process.
TEST_F(ProgramTest, EndingSignalsRestoreTheTerminal) {
  const int signals[] = {SIGTERM, SIGHUP,  SIGQUIT,   SIGSEGV, SIGABRT, SIGUSR1,  SIGUSR2,      SIGALRM,
                         SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP,  SIGPWR,       SIGSTKFLT,
                         SIGIO,   SIGPIPE, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
  for (int signal : signals) {
    SCOPED_TRACE(strsignal(signal));
    session_ = std::make_unique<PtySession>(SessionOptions{.WorkingDirectory = "/tmp"});
    ReachMenu();
    ASSERT_FALSE(SameModes(session_->Modes(), before_));  // raw while it runs
    session_->Signal(signal);
    std::optional<int> status = session_->WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), signal);
    EXPECT_EQ(session_->ScreenText(), kMenuPicture);
    EXPECT_TRUE(SameModes(session_->Modes(), before_));
    // The menu's light cyan is not left on for what the shell writes next.
    EXPECT_EQ(session_->Pen().Foreground, kDefaultColour);
  }
}

// With the terminal's output stopped (its reader not reading), velk waits in
// the write of a screen. An ending signal must not wait there too: the modes
// go back at once, and the process ends as the signal would end it. Nor does
// the break key's "^C" wait to be written.
TEST_F(ProgramTest, WaysOutDoNotWaitOnAStoppedOutput) {
  struct Case {
    const char* What;
    int Signal;  // 0: the break key, typed at the menu
  };
  const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGUSR1", SIGUSR1}, {"the break key", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    session_ = std::make_unique<PtySession>(SessionOptions{.WorkingDirectory = "/tmp"});
    ReachMenu();
    session_->StopOutput();
    if (c.Signal != 0) {
      session_->Type("5");  // the help page, whose write waits
      // In that write, where /proc tells.
      ASSERT_TRUE(session_->WaitFor([&] {
        const std::optional<long> call = session_->SystemCall();
        return !call || *call == SYS_write;
      }));
      session_->Signal(c.Signal);
    } else {
      session_->Type("\x1c");
    }
    std::optional<int> status = session_->WaitExit();
    session_->ResumeOutput();
    ASSERT_TRUE(status.has_value());
    if (c.Signal != 0) {
      EXPECT_TRUE(WIFSIGNALED(*status));
      EXPECT_EQ(WTERMSIG(*status), c.Signal);
    } else {
      EXPECT_TRUE(WIFEXITED(*status));
      EXPECT_EQ(WEXITSTATUS(*status), 255);
    }
    EXPECT_TRUE(SameModes(session_->Modes(), before_));
  }
}

// While velk is stopped by SIGSTOP, which it cannot catch, the shell has the
// terminal: it puts its own modes back and writes over the screen. SIGCONT
// brings back both the program's modes and its screen.
TEST_F(ProgramTest, AfterAStopTheModesAreTakenAgainAndTheScreenIsRepainted) {
  ReachMenu();
  const termios programModes = session_->Modes();
  session_->Signal(SIGSTOP);
  ASSERT_TRUE(session_->WaitStopped());
  session_->SetModes(before_);
  session_->WriteAsAnotherProgram("\x1b[m\x1b[H\x1b[2J$ fg\r\n");
  session_->Signal(SIGCONT);
  ASSERT_TRUE(session_->WaitFor([&] { return session_->ScreenText() == kMenuPicture; })) << session_->ScreenText();
  EXPECT_TRUE(SameModes(session_->Modes(), programModes));
  // Keys one by one again: a single 6 quits.
  session_->Type("6");
  std::optional<int> status = session_->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(SameModes(session_->Modes(), before_));
}

TEST(OtherTerminals, ColoursAsTheEntryHasThem) {
  struct Case {
    const char* Term;
    int title, menu, note, Background;  // the colours of the help page's title, the menu and its note
  };
  // xterm's entry has 8 colours, so bright colours are bold base colours; a
  // TERM with no entry gets the ANSI sequences with the same 8 colours;
  // xterm-mono has none, and the bright colours are bold alone.
  const Case cases[] = {
      {"xterm", 2, 6, 1, kXtermBlack},
      {"velk-no-such-terminal", 2, 6, 1, kXtermBlack},
      {"xterm-mono", kDefaultColour, kDefaultColour, kDefaultColour, kDefaultColour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Term);
    PtySession session(SessionOptions{.WorkingDirectory = "/tmp", .Term = c.Term});
    ASSERT_TRUE(session.WaitForRow(24, kHelpPrompt)) << session.ScreenText();
    EXPECT_EQ(session.Cell(1, 2).Foreground, c.title);
    EXPECT_TRUE(session.Cell(1, 2).Bold);
    session.Type("x");
    ASSERT_TRUE(session.WaitForRow(24, kMenuPrompt));
    EXPECT_EQ(session.ScreenText(), kMenuPicture);
    CellView menu = session.Cell(1, 10);
    CellView note = session.Cell(45, 12);
    EXPECT_EQ(menu.Foreground, c.menu);
    EXPECT_TRUE(menu.Bold);
    EXPECT_EQ(menu.Background, c.Background);
    EXPECT_EQ(note.Foreground, c.note);
    EXPECT_TRUE(note.Bold);
    EXPECT_EQ(session.Cell(80, 25).Background, c.Background);
    session.Type("6");
    std::optional<int> status = session.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
}

using RefusedTerminals = testing::ScratchFolderTest;

// A terminal that cannot place the cursor, clear the screen or put plain
// attributes back would show the screens as garbage: velk says so in one
// line and sends it nothing else.
TEST_F(RefusedTerminals, ThoseThatCannotShowTheScreens) {
  const std::filesystem::path source = directory_ / "velk-no-clear.ti";
  std::ofstream(source) << "velk-no-clear|a terminal that cannot clear its screen,\n"
                           "\tcols#80, lines#25, cup=\\E[%i%p1%d;%p2%dH, el=\\E[K, sgr0=\\E[m,\n";
  ASSERT_EQ(std::system(("tic -o " + directory_.string() + " " + source.string()).c_str()), 0);
  struct Case {
    const char* Term;
    const char* Message;
  };
  const Case cases[] = {
      {"dumb", "velk: TERM=dumb cannot show the screens: no cup, clear, sgr0 in its terminfo"},
      {"vt52", "velk: TERM=vt52 cannot show the screens: no sgr0 in its terminfo"},
      {"velk-no-clear", "velk: TERM=velk-no-clear cannot show the screens: no clear in its terminfo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Term);
    PtySession session(SessionOptions{.WorkingDirectory = "/tmp", .Term = c.Term, .Terminfo = directory_.string()});
    std::optional<int> status = session.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(session.Output(), std::string(c.Message) + "\r\n");
    EXPECT_TRUE(SameModes(session.Modes(), session.ModesAtStart()));
  }
}

TEST_F(ProgramTest, SmallTerminalShowsNoticeAndGrowingBackRepaints) {
  ReachMenu();
  session_->Resize(40, 20);
  ASSERT_TRUE(session_->WaitFor([&] { return session_->ScreenText() == kNoticeIn40Columns; }))
      << session_->ScreenText();
  // Typed blind while the notice shows: dropped, not replayed into the menu.
  session_->Type("1abc\r");
  session_->Resize(70, 30);
  ASSERT_TRUE(session_->WaitFor([&] { return session_->ScreenText() == kNoticeIn70Columns; }))
      << session_->ScreenText();
  session_->Resize(80, 25);
  ASSERT_TRUE(session_->WaitFor([&] { return session_->ScreenText() == kMenuPicture; })) << session_->ScreenText();
  EXPECT_EQ(session_->Cell(45, 12).Foreground, kXtermLightRed);
  EXPECT_TRUE(CursorAt(26, 24));
  // Asked once for each resize to a size too small, keeping a height that is large enough.
  EXPECT_EQ(Occurrences(session_->Output(), "\x1b[8;25;80t"), 1);
  EXPECT_EQ(Occurrences(session_->Output(), "\x1b[8;30;80t"), 1);
  // Still at the menu, reading keys.
  session_->Type("6");
  std::optional<int> status = session_->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(session_->ScreenText(), kMenuPicture);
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
  ASSERT_TRUE(session_->WaitFor([&] { return session_->ScreenText() == kNoticeIn40Columns; }))
      << session_->ScreenText();
  session_->Type("\x1c");
  std::optional<int> status = session_->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 255);
  EXPECT_TRUE(SameModes(session_->Modes(), before_));
}

TEST(SmallTerminal, StartsWithTheNoticeAndWaits) {
  PtySession session(SessionOptions{.WorkingDirectory = "/tmp", .Columns = 60, .Rows = 20});
  ASSERT_TRUE(session.WaitForRow(1, kNoticeLines[0])) << session.ScreenText();
  EXPECT_EQ(session.RowText(2), kNoticeLines[1]);
  // Dropped: were it kept, it would take the help page away.
  session.Type("x");
  session.Resize(80, 25);
  ASSERT_TRUE(session.WaitForRow(24, kHelpPrompt)) << session.ScreenText();
  EXPECT_EQ(session.RowText(1), "");
  EXPECT_EQ(session.RowText(2), "VELK 1.2   (April 23, 2006)");
  EXPECT_EQ(Occurrences(session.Output(), "\x1b[8;25;80t"), 1);
  // Any key for the menu, then 6 quits. Had the x been kept, it would have
  // taken the help page away, the 2 would open the sky temperature field and
  // the 6 would go into it.
  session.Type("26");
  std::optional<int> status = session.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(session.ScreenText(), kMenuPicture);
}

TEST(NotATerminal, RefusesWithOneLine) {
  DetachedRun run = RunWithoutTerminal();
  EXPECT_TRUE(WIFEXITED(run.Status));
  EXPECT_EQ(WEXITSTATUS(run.Status), 1);
  EXPECT_EQ(run.Errors, "velk: needs an interactive terminal of at least 80 x 25 characters\n");
  EXPECT_EQ(run.Output, "");
}

}  // namespace
}  // namespace velk::e2e
