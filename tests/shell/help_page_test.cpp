// The help page at start and on key 5, row by row in its colour.
#include "shell/help_page.h"

#include "shell/program.h"
#include "tests/shell/shell_fixture.h"

namespace velk::testing {
namespace {

using HelpPageTest = ShellFixture;

const std::vector<std::string> kHelpPage = {
    "",
    "VELK 1.2   (April 23, 2006)",
    "",
    "Computes Antenna Temperature and G/T Ratio",
    "for elevations from 0 to 90 degrees in steps of 5 degrees.",
    "(Uniform Sky and Earth temperatures assumed.)",
    "",
    "",
    "",
    "Using the program:",
    "",
    "  1. Model your antenna in free space using EZNEC 3 or 4.",
    "",
    "     a. Maximum gain must occur at elevation = 0 and azimuth = 0.",
    "     b. In Options, Far Field Table Units:  select dBi.",
    "     c. In Desc Options, Plot, Fields:  select Total field for 3D.",
    "     d. Set Plot Type to 3D, and Step Size to 1, 2 or 3 degrees.",
    "     e. Click FF Tab button, wait, select Azimuth Slices, check Full Range.",
    "     f. Save the Far Field Pattern data to a folder using 8+3 DOS filename.",
    "",
    "  2. Run VELK from the same folder and follow instructions.",
    "",
    "",
    "Press any key to continue.",
    "",
};

TEST_F(HelpPageTest, ShowsEveryRowInLightGreenAndLeavesAClearedScreen) {
  Script({"q"});
  ShowHelpPage(console);
  ASSERT_EQ(snapshots.size(), 1u);
  const Screen& page = snapshots[0];
  EXPECT_EQ(Picture(page), kHelpPage);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RunAttribute(page, row, 1, 80), 0x0A) << "row " << row;
  EXPECT_EQ(page.CursorColumn(), 27);
  EXPECT_EQ(page.CursorRow(), 24);

  const Screen& after = terminal.Shown();
  EXPECT_EQ(Picture(after), std::vector<std::string>(25, ""));
  EXPECT_EQ(RunAttribute(after, 1, 1, 80), 0x0A);
  EXPECT_EQ(after.CursorColumn(), 1);
  EXPECT_EQ(after.CursorRow(), 1);
}

TEST_F(HelpPageTest, AKeyWithTwoCodesEndsThePageAndLeavesItsSecondCode) {
  terminal.TypeScan(68);  // F10
  ShowHelpPage(console);
  EXPECT_TRUE(snapshots.empty());
  EXPECT_EQ(console.ReadKey(), 68);
}

TEST_F(HelpPageTest, TheProgramStartsWithTheHelpPageThenTheMenuAndQuits) {
  Script({"\r", "5", " ", "6"});
  EXPECT_EQ(RunProgram(console), 0);
  ASSERT_EQ(snapshots.size(), 4u);
  EXPECT_EQ(Picture(snapshots[0]), kHelpPage);
  EXPECT_EQ(RowText(snapshots[1], 10), "Please Select:");
  EXPECT_EQ(RowText(snapshots[1], 13), "  2. Sky   Temperature [K]  =  200.00");
  EXPECT_EQ(Picture(snapshots[2]), kHelpPage);
  EXPECT_EQ(Picture(snapshots[3]), Picture(snapshots[1]));
  // Quit leaves the last menu on the screen, the cursor behind its prompt.
  EXPECT_EQ(Picture(terminal.Shown()), Picture(snapshots[1]));
  EXPECT_EQ(terminal.Shown().CursorColumn(), 26);
}

}  // namespace
}  // namespace velk::testing
