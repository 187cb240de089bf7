// The help page's rows and its one key.
#include "shell/help_page.h"

#include "console/colours.h"
#include "shell/title_block.h"

namespace velk {

namespace {

// Rows 10 to 23, each followed by a line end.
constexpr const char* kHelpRows[] = {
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
};

}  // namespace

void ShowHelpPage(Console& console) {
  console.SetTextColour(kLightGreen);
  console.SetBackground(kBlack);
  console.ClearScreen();
  DrawTitleBlock(console);
  for (const char* row : kHelpRows) {
    console.WriteText(row);
    console.NewLine();
  }
  console.WriteText("Press any key to continue.");
  console.ReadKey();
  console.SetBackground(kBlack);
  console.ClearScreen();
}

}  // namespace velk
