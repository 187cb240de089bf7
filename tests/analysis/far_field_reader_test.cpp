#include "analysis/far_field_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "analysis/integration_table.h"
#include "analysis/pattern_sums.h"
#include "pattern_file/pattern_file.h"
#include "tests/analysis/compute_fixture.h"
#include "tests/support/same_bits.h"

#ifndef _WIN32
#include "tests/support/posix/failing_reads.h"
#endif

namespace velk::testing {
namespace {

using FarFieldReaderTest = ComputeFixture;

const std::string kReading = "Reading Far Field Pattern data.";
const std::string kPrompt = "Press any key to continue.";

using Edit = std::function<void(const TableLayout&, std::vector<std::string>&)>;

void EraseSlice(const TableLayout& layout, std::vector<std::string>& lines, int elevation) {
  const auto first = lines.begin() + (ElevationLine(layout, elevation) - 1);
  lines.erase(first, first + SliceLines(layout));
}

TEST_F(FarFieldReaderTest, RejectedTablesShowTheirMessageOnItsRow) {
  struct Case {
    const char* what;
    int step;
    Edit edit;
    std::vector<std::string> picture;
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
    const TableLayout layout = WithStep(c.step);
    std::vector<std::string> lines = TableLines(layout);
    c.edit(layout, lines);
    const Screen screen = Compute(Write("table.txt", lines));
    EXPECT_EQ(Picture(screen), c.picture) << c.what;
    EXPECT_EQ(RunAttribute(screen, 5, 1, 80), kYellowOnBlack) << c.what;
    EXPECT_EQ(screen.CursorColumn(), 27) << c.what;
    EXPECT_EQ(screen.CursorRow(), 24) << c.what;
  }
}

TEST_F(FarFieldReaderTest, LineFeedsAloneAreNoLineEnds) {
  const Screen screen = Compute(Write("unix.txt", TableLines(TableLayout{}), "\n"));
  EXPECT_EQ(Picture(screen),
            Rows({{1, kReading}, {4, "elevation = -90"}, {5, "Error at elevation = -90"}, {24, kPrompt}}));
}

// Reading /proc/self/mem from its first byte fails with EIO: page 0 is
// never mapped.
#ifndef _WIN32
TEST_F(FarFieldReaderTest, AReadErrorEndsTheReadingWithItsLine) {
  PatternFile file;
  ASSERT_NO_FATAL_FAILURE(OpenWithFailingReads(file, Write("table.txt", TableLines(WithStep(2))), Folder().string()));
  const IntegrationTable table(200.0L, 1000.0L);
  PatternSums sums;
  ResetSums(sums);
  EXPECT_FALSE(ReadFarFieldTable(console, file, sums, table));
  EXPECT_EQ(Picture(terminal.Shown()), Rows({{4, "elevation = -90"}, {5, "Error reading the file at line 1."}}));
}
#endif

// The boresight is left below the maximum, so the report refuses the table
// and the progress lines stay on the screen.
TEST_F(FarFieldReaderTest, ProgressOfACompleteTable) {
  for (int step : {1, 2, 3}) {
    TableLayout layout = WithStep(step);
    layout.gain = [](int e, int a) { return e == 6 && a == 0 ? 1.0 : 0.0; };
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

TEST_F(FarFieldReaderTest, TablesThatDifferOnlyInWhatIsNotReadGiveTheSameScreen) {
  TableLayout plain;
  plain.gain = [](int e, int a) { return e == 0 && a == 0 ? 2.5 : -0.01 * (e < 0 ? -e : e) - 0.001 * a; };
  const Screen expected = Compute(Write("plain.txt", TableLines(plain)));
  ASSERT_EQ(RowText(expected, 1).substr(0, 15), "average gain = ");

  struct Case {
    const char* what;
    std::function<std::vector<std::string>()> lines;
  };
  const Case cases[] = {
      {"extra columns after the gain",
       [&] {
         TableLayout layout = plain;
         layout.rowTail = "    -7.50  123.4 more text";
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
         lines[RowLine(plain, -90, 2)] = RowText(65538, plain.gain(-90, 2));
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
    EXPECT_EQ(Picture(screen), Picture(expected)) << c.what;
  }
}

// Every sample reaches AddSample once, in file order, with the gain as read.
TEST_F(FarFieldReaderTest, HandsEverySampleOverInFileOrder) {
  TableLayout layout;
  layout.gain = [](int e, int a) { return (e == 0 && a == 0) ? 6.0 : -(e * e) / 400.0 - a / 90.0; };
  const std::string path = Write("table.txt", TableLines(layout));
  const IntegrationTable table(150.0L, 2500.0L);

  PatternFile file;
  ASSERT_TRUE(file.Open(path));
  PatternSums sums;
  ResetSums(sums);
  ASSERT_TRUE(ReadFarFieldTable(console, file, sums, table));

  PatternSums expected;
  ResetSums(expected);
  int samples = 0;
  for (int e = -90; e <= 90; e += 2) {
    for (int a = 0; a < 360; a += 2) {
      const std::string row = RowText(a, layout.gain(e, a));
      const long double gain = std::strtold(row.c_str() + row.rfind(' '), nullptr);
      AddSample(expected, table, static_cast<int16_t>(e), static_cast<int16_t>(a), gain);
      ++samples;
    }
  }
  ASSERT_EQ(samples, 16380);
  EXPECT_EQ(sums.StepSize, 2);
  EXPECT_EQ(sums.GainSum, expected.GainSum);
  EXPECT_EQ(sums.MaxGain, expected.MaxGain);
  EXPECT_EQ(sums.BoresightGain, expected.BoresightGain);
  for (int i = 0; i < kAntennaElevationCount; ++i) EXPECT_EQ(sums.TemperatureSums[i], expected.TemperatureSums[i]) << i;
  // The closing line of the last slice was the last thing taken.
  EXPECT_EQ(file.SkipChar(), 26);
}

TEST_F(FarFieldReaderTest, SkipsCountWholeLinesAndSingleCharacters) {
  const std::string path = Write("lines.txt", {"one", "two", "three"});
  PatternFile file;
  ASSERT_TRUE(file.Open(path));
  SkipLines(file, 0);
  SkipChars(file, -3);
  EXPECT_EQ(file.SkipChar(), 'o');
  SkipLines(file, 1);
  SkipChars(file, 4);  // "two" and its CR
  EXPECT_EQ(file.SkipChar(), '\n');
  SkipLines(file, 5);
  EXPECT_EQ(file.SkipChar(), 26);
}

using testing::SameBits;

PatternSums ReadSums(Console& console, const std::string& path, const IntegrationTable& table) {
  PatternFile file;
  EXPECT_TRUE(file.Open(path));
  PatternSums sums;
  ResetSums(sums);
  EXPECT_TRUE(ReadFarFieldTable(console, file, sums, table)) << path << ": " << file.Error().Token;
  return sums;
}

// The same numbers spelled every way the syntax allows (signs, exponents,
// leading zeros, more than 19 digits, hexadecimal azimuths, long runs of
// separators, tokens of 16 characters and more) give the very bits of the
// plain table: each token reads as the nearest extended real, whichever road
// the reading takes for it.
TEST_F(FarFieldReaderTest, AwkwardSpellingsReadAsThePlainTable) {
  TableLayout layout = WithStep(1);
  layout.gain = [](int e, int a) { return e == 0 && a == 0 ? 9.5 : -0.01 * ((a * 37 + e * 11) % 3000); };
  const std::vector<std::string> plain = TableLines(layout);

  using Spell = std::function<std::string(double)>;
  auto printed = [](const char* format) {
    return Spell([format](double v) {
      char text[128];
      std::snprintf(text, sizeof text, format, v);
      return std::string(text);
    });
  };
  const Spell reals[] = {
      printed("%.2f"),
      printed("%+.2f"),
      printed("%.2fe0"),
      printed("%.2fE+00"),
      printed("%.2f00000000000000000000"),  // more than 19 digits
      printed("%030.2f"),  // leading zeros
      [](double v) { return std::to_string(std::lround(v * 100)) + "e-2"; },
      [](double v) { return std::to_string(std::lround(v * 100)) + "0e-$3"; },
      printed("%.2f000000"),  // 16 characters and more
  };
  const std::function<std::string(int)> azimuths[] = {
      [](int a) { return std::to_string(a); },
      [](int a) { return "+" + std::to_string(a); },
      [](int a) { return "000" + std::to_string(a); },
      [](int a) {
        char text[16];
        std::snprintf(text, sizeof text, "$%X", a);
        return std::string(text);
      },
  };
  const std::string separators[] = {" ", "\t", std::string(20, ' '), " \t  "};

  std::vector<std::string> awkward = plain;
  int n = 0;
  for (int e = -90; e <= 90; ++e) {
    for (int a = 0; a < 360; ++a, ++n) {
      const double gain = layout.gain(e, a);
      std::string row = separators[n % 4] + azimuths[n % 4](a);
      const double values[] = {gain - 3.01, gain - 3.02, gain};
      for (int k = 0; k < 3; ++k) row += separators[(n / 4 + k) % 4] + reals[(n + 3 * k) % std::size(reals)](values[k]);
      awkward[RowLine(layout, e, a)] = row;
    }
  }

  const IntegrationTable table(200.0L, 1000.0L);
  const PatternSums expected = ReadSums(console, Write("plain.txt", plain), table);
  const PatternSums read = ReadSums(console, Write("awkward.txt", awkward), table);
  EXPECT_EQ(read.StepSize, 1);
  EXPECT_TRUE(SameBits(read.GainSum, expected.GainSum));
  EXPECT_TRUE(SameBits(read.MaxGain, expected.MaxGain));
  EXPECT_TRUE(SameBits(read.BoresightGain, expected.BoresightGain));
  for (int i = 0; i < kAntennaElevationCount; ++i) {
    EXPECT_TRUE(SameBits(read.TemperatureSums[i], expected.TemperatureSums[i])) << i;
  }
  EXPECT_EQ(Picture(Compute(PathOf("awkward.txt"))), Picture(Compute(PathOf("plain.txt"))));
}

}  // namespace
}  // namespace velk::testing
