// The title block's rows.
#include "shell/title_block.h"

namespace velk {

void DrawTitleBlock(Console& console) {
  console.MoveCursor(1, 2);
  console.WriteText("VELK 1.2   (April 23, 2006)");
  console.NewLine();
  console.NewLine();
  console.WriteText("Computes Antenna Temperature and G/T Ratio");
  console.NewLine();
  console.WriteText("for elevations from 0 to 90 degrees in steps of 5 degrees.");
  console.NewLine();
  console.WriteText("(Uniform Sky and Earth temperatures assumed.)");
  console.NewLine();
  console.NewLine();
  console.NewLine();
  console.NewLine();
}

}  // namespace velk
