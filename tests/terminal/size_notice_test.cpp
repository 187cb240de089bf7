#include "terminal/size_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velk {
namespace {

TEST(SizeNotice, EachSentenceOnLinesOfTheTerminalsWidth) {
  struct Case {
    int columns, Rows;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {79, 24,
       {"VELK needs a terminal of at least 80 x 25 characters.",
        "Enlarge the window to go on, or press Ctrl+\\ to quit."}},
      {53, 2,
       {"VELK needs a terminal of at least 80 x 25 characters.",
        "Enlarge the window to go on, or press Ctrl+\\ to quit."}},
      {40, 20,
       {"VELK needs a terminal of at least 80 x", "25 characters.", "Enlarge the window to go on, or press",
        "Ctrl+\\ to quit."}},
      // Fewer rows than lines: the first ones.
      {40, 3, {"VELK needs a terminal of at least 80 x", "25 characters.", "Enlarge the window to go on, or press"}},
      // A word wider than the terminal is cut.
      {6, 25,
       {"VELK", "needs", "a", "termin", "al of", "at", "least", "80 x", "25", "charac", "ters.", "Enlarg", "e the",
        "window", "to go", "on, or", "press", "Ctrl+\\", "to", "quit."}},
      {0, 0, {"V"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeNoticeLines("Ctrl+\\", c.columns, c.Rows), c.Lines) << c.columns;
}

TEST(SizeNotice, NamesTheBreakKeyItIsGiven) {
  EXPECT_EQ(SizeNoticeLines("Ctrl+Break", 80, 25).back(), "Enlarge the window to go on, or press Ctrl+Break to quit.");
}

}  // namespace
}  // namespace velk
