// The closing prompt of the Compute command.
#include "shell/continue_prompt.h"

#include "console/colours.h"

namespace velk {

void ShowContinuePrompt(Console& console) {
  console.MoveCursor(1, 24);
  console.SetTextColour(kYellow);
  console.WriteText("Press any key to continue.");
  console.ReadKey();
}

}  // namespace velk
