// The Compute command's screens while it reads a far-field table: the
// progress lines, and the message of every check that stops the reading, on
// its row, in yellow, under the progress lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/shell/compute_fixture.h"

namespace velk::testing {
namespace {

using ReaderMessagesTest = ComputeFixture;

const std::string kReading = "Reading Far Field Pattern data.";
const std::string kPrompt = "Press any key to continue.";

using Edit = std::function<void(const TableLayout&, std::vector<std::string>&)>;

void EraseSlice(const TableLayout& layout, std::vector<std::string>& lines, int elevation) {
  const auto first = lines.begin() + (ElevationLine(layout, elevation) - 1);
  lines.erase(first, first + SliceLines(layout));
}

TEST_F(ReaderMessagesTest, RejectedTablesShowTheirMessageOnItsRow) {
  struct Case {
    const char* What;
    int Step;
    Edit Change;
    std::vector<std::string> Picture;
  };
  const Case cases[] = {
      {"first slice without the row for azimuth 7", 1,
       [](const TableLayout& s, auto& lines) { lines.erase(lines.begin() + RowLine(s, -90, 7)); },
       Rows({{1, kReading}, {3, "step size = 1"}, {4, "Error at elevation = -90,  azimuth = 8"}, {24, kPrompt}})},
      {"a later slice without a row", 2,
       [](const TableLayout& s, auto& lines) { lines.erase(lines.begin() + RowLine(s, -86, 100)); },
       Rows({{1, kReading},
             {3, "step size = 2"},
             {4, "elevation = -86"},
             {5, "Error at elevation = -86,  azimuth = 102"},
             {24, kPrompt}})},
      {"without the slice for -86", 2, [](const TableLayout& s, auto& lines) { EraseSlice(s, lines, -86); },
       Rows({{1, kReading}, {3, "step size = 2"}, {4, "elevation = -86"}, {5, "Error at elevation = -86"}, {24, kPrompt}})},
      {"first slice for elevation 0", 2,
       [](const TableLayout& s, auto& lines) {
         for (int e = -2; e >= -90; e -= 2) EraseSlice(s, lines, e);
       },
       Rows({{1, kReading}, {4, "elevation = -90"}, {5, "Error at elevation = -90"}, {24, kPrompt}})},
      {"second row with azimuth 0", 2,
       [](const TableLayout& s, auto& lines) { lines[RowLine(s, -90, 2)] = RowText(0, 0.0); },
       Rows({{1, kReading}, {4, "elevation = -90"}, {5, "Invalid step size = 0"}, {24, kPrompt}})},
      {"step 5", 5, [](const TableLayout&, auto&) {},
       Rows({{1, kReading}, {4, "elevation = -90"}, {5, "Invalid step size = 5"}, {24, kPrompt}})},
      {"first row with azimuth 1", 2,
       [](const TableLayout& s, auto& lines) { lines[RowLine(s, -90, 0)] = RowText(1, 0.0); },
       Rows({{1, kReading}, {4, "elevation = -90"}, {5, "Error at elevation = -90,  azimuth = 1"}, {24, kPrompt}})},
      {"cut before the last row", 3,
       [](const TableLayout& s, auto& lines) { lines.resize(RowLine(s, 90, 180)); },
       Rows({{1, kReading}, {3, "step size = 3"}, {4, "elevation = 90"}, {5, "Error at elevation = 90,  azimuth = 0"},
             {24, kPrompt}})},
      {"cut before the slice for 30", 3,
       [](const TableLayout& s, auto& lines) { lines.resize(ElevationLine(s, 30)); },
       Rows({{1, kReading}, {3, "step size = 3"}, {4, "elevation = 30"}, {5, "Error at elevation = 30"}, {24, kPrompt}})},
      {"cut before the slice for 0: its check passes on the 0 of the end", 3,
       [](const TableLayout& s, auto& lines) { lines.resize(ElevationLine(s, 0)); },
       Rows({{1, kReading}, {3, "step size = 3"}, {4, "elevation = 0"}, {5, "Error at elevation = 0,  azimuth = 0"},
             {24, kPrompt}})},
      {"cut after the first row", 3,
       [](const TableLayout& s, auto& lines) { lines.resize(RowLine(s, -90, 0) + 1); },
       Rows({{1, kReading}, {4, "elevation = -90"}, {5, "Invalid step size = 0"}, {24, kPrompt}})},
      {"a gain that is no number", 2,
       [](const TableLayout& s, auto& lines) { lines[RowLine(s, 0, 90)] = "  90     -3.01     -3.02       x.y"; },
       Rows({{1, kReading},
             {3, "step size = 2"},
             {4, "elevation = 0"},
             {5, "Error in line " + std::to_string(RowLine(WithStep(2), 0, 90) + 1) + ": \"x.y\" is not a number."},
             {24, kPrompt}})},
      {"a dropped real beyond the extended range", 2,
       [](const TableLayout& s, auto& lines) { lines[RowLine(s, 0, 90)] = "  90     1.2e4932     -3.02       0.00"; },
       Rows({{1, kReading},
             {3, "step size = 2"},
             {4, "elevation = 0"},
             {5, "Error in line " + std::to_string(RowLine(WithStep(2), 0, 90) + 1) + ": \"1.2e4932\" is not a number."},
             {24, kPrompt}})},
      {"a second dropped real that is no number", 2,
       [](const TableLayout& s, auto& lines) { lines[RowLine(s, -88, 4)] = "   4     -3.01     -3.0.2       0.00"; },
       Rows({{1, kReading},
             {3, "step size = 2"},
             {4, "elevation = -88"},
             {5, "Error in line " + std::to_string(RowLine(WithStep(2), -88, 4) + 1) + ": \"-3.0.2\" is not a number."},
             {24, kPrompt}})},
      {"an azimuth with a decimal point", 3,
       [](const TableLayout& s, auto& lines) { lines[RowLine(s, 45, 12)] = RowText(12, 0.0).replace(2, 2, "12.0"); },
       Rows({{1, kReading},
             {3, "step size = 3"},
             {4, "elevation = 45"},
             {5, "Error in line " + std::to_string(RowLine(WithStep(3), 45, 12) + 1) + ": \"12.0\" is not a number."},
             {24, kPrompt}})},
  };
  for (const Case& c : cases) {
    const TableLayout layout = WithStep(c.Step);
    std::vector<std::string> lines = TableLines(layout);
    c.Change(layout, lines);
    const Screen screen = Compute(Write("table.txt", lines));
    EXPECT_EQ(Picture(screen), c.Picture) << c.What;
    EXPECT_EQ(RunAttribute(screen, 5, 1, 80), kYellowOnBlack) << c.What;
    EXPECT_EQ(screen.CursorColumn(), 27) << c.What;
    EXPECT_EQ(screen.CursorRow(), 24) << c.What;
  }
}

TEST_F(ReaderMessagesTest, LineFeedsAloneAreNoLineEnds) {
  const Screen screen = Compute(Write("unix.txt", TableLines(TableLayout{}), "\n"));
  EXPECT_EQ(Picture(screen),
            Rows({{1, kReading}, {4, "elevation = -90"}, {5, "Error at elevation = -90"}, {24, kPrompt}}));
}

// The boresight is left below the maximum, so the report refuses the table
// and the progress lines stay on the screen.
TEST_F(ReaderMessagesTest, ProgressOfACompleteTable) {
  for (int step : {1, 2, 3}) {
    TableLayout layout = WithStep(step);
    layout.Gain = [](int e, int a) { return e == 6 && a == 0 ? 1.0 : 0.0; };
    const Screen screen = Compute(Write("table.txt", TableLines(layout)));
    EXPECT_EQ(Picture(screen),
              Rows({{1, kReading},
                    {3, "step size = " + std::to_string(step)},
                    {4, "elevation = 90"},
                    {6, "Error:  the maximum gain did not occur at elevation = 0 and azimuth = 0."},
                    {24, kPrompt}}))
        << step;
  }
}

TEST_F(ReaderMessagesTest, TablesThatDifferOnlyInWhatIsNotReadGiveTheSameScreen) {
  TableLayout plain;
  plain.Gain = [](int e, int a) { return e == 0 && a == 0 ? 2.5 : -0.01 * (e < 0 ? -e : e) - 0.001 * a; };
  const Screen expected = Compute(Write("plain.txt", TableLines(plain)));
  ASSERT_EQ(RowText(expected, 1).substr(0, 15), "average gain = ");

  struct Case {
    const char* What;
    std::function<std::vector<std::string>()> lines;
  };
  const Case cases[] = {
      {"extra columns after the gain",
       [&] {
         TableLayout layout = plain;
         layout.RowTail = "    -7.50  123.4 more text";
         return TableLines(layout);
       }},
      {"text after the last slice",
       [&] {
         std::vector<std::string> lines = TableLines(plain);
         lines.insert(lines.end(), {"Elevation slice", "   90     x.y  no numbers here", "\x1a"});
         return lines;
       }},
      {"no closing line after the last row",
       [&] {
         std::vector<std::string> lines = TableLines(plain);
         lines.pop_back();
         return lines;
       }},
      {"elevation lines shorter than 35 characters",
       [&] {
         std::vector<std::string> lines = TableLines(plain);
         // "Elev" and its CR LF are 6 characters; the other 29 come from the
         // next line, which then carries the elevation.
         for (int e : {50, 0, -90}) {  // from the end, so the indexes hold
           const int at = ElevationLine(plain, e);
           lines[at] = "Elev";
           lines.insert(lines.begin() + at + 1, std::string(29, '.') + "  " + std::to_string(e) + " deg.");
         }
         return lines;
       }},
      {"the second row's azimuth written as 65538 (2 in 16 bits)",
       [&] {
         std::vector<std::string> lines = TableLines(plain);
         lines[RowLine(plain, -90, 2)] = RowText(65538, plain.Gain(-90, 2));
         return lines;
       }},
      {"the elevation 0 written as 65536 (0 in 16 bits)",
       [&] {
         std::vector<std::string> lines = TableLines(plain);
         lines[ElevationLine(plain, 0)] = ElevationLineText(65536);
         return lines;
       }},
  };
  for (const Case& c : cases) {
    const Screen screen = Compute(Write("variant.txt", c.lines()));
    EXPECT_EQ(Picture(screen), Picture(expected)) << c.What;
  }
}

}  // namespace
}  // namespace velk::testing
