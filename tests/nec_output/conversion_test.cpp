// The conversion in memory: a NEC-2 output told by its banner, and of a
// sweep one table per frequency, each the table nec2table writes of it.
#include "nec_output/conversion.h"

#include <gtest/gtest.h>

#include "nec_output/nec_output.h"
#include "nec_output/pattern.h"
#include "nec_output/table.h"

#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace velk::nec2table {
namespace {

using ConversionTest = testing::ScratchFolderTest;

TEST(IsNecOutputTest, TheBannerWithinTheHead) {
  EXPECT_TRUE(IsNecOutput("\n\n   |  NUMERICAL ELECTROMAGNETICS CODE (nec2c) |\n"));
  EXPECT_FALSE(IsNecOutput("Far-field table written by nec2table from a nec2c run\r\n"));
  EXPECT_FALSE(IsNecOutput(""));
  EXPECT_FALSE(IsNecOutput(std::string(kHeadLength, ' ') + "NUMERICAL ELECTROMAGNETICS CODE"));
}

// A pattern section as nec2c prints it: theta 0 to 180 and phi 0 to 358 at
// 2 degrees, 0 dBi everywhere but +3 dBi at the boresight.
std::string Section(double mhz) {
  char frequency[96];
  std::snprintf(frequency, sizeof frequency, "                           FREQUENCY : %.4E MHz\n", mhz);
  std::string text = std::string("\n") + frequency +
                     "                           ---------- RADIATION PATTERNS -----------\n\n"
                     " ---- ANGLES -----     ----- POWER GAINS -----\n"
                     "  THETA      PHI       VERTC    HORIZ    TOTAL\n"
                     " DEGREES   DEGREES        DB       DB       DB\n";
  for (int theta = 0; theta <= 180; theta += 2) {
    for (int phi = 0; phi < 360; phi += 2) {
      char row[96];
      const double total = theta == 90 && phi == 0 ? 3.0 : 0.0;
      std::snprintf(row, sizeof row, " %7.2f  %7.2f   %7.2f  %7.2f  %7.2f\n", static_cast<double>(theta),
                    static_cast<double>(phi), -999.99, total, total);
      text += row;
    }
  }
  return text;
}

TEST_F(ConversionTest, ASweepGivesOneTablePerFrequencyAndAFrequencyOne) {
  const std::string banner = "\n  |  NUMERICAL ELECTROMAGNETICS CODE (nec2c) |\n";
  const std::string output = banner + Section(144.0) + Section(145.0) + "\n  TOTAL RUN TIME: 1 msec\n";
  const std::string name = Write("sweep.out", output);
  std::vector<ConvertedTable> tables;
  const auto take = [&tables](ConvertedTable table) { tables.push_back(std::move(table)); };

  InputFile input;
  ASSERT_TRUE(input.Open(name));
  const ConversionEnd every = ConvertEveryPattern(input, "sweep.out", {}, take);
  EXPECT_TRUE(every.ReadError.empty());
  EXPECT_FALSE(every.Refused);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].Frequency, 144.0);
  EXPECT_EQ(tables[1].Frequency, 145.0);
  for (const ConvertedTable& table : tables) {
    EXPECT_FALSE(table.Refused);
    EXPECT_EQ(table.Text.rfind("Far-field table written by nec2table from a nec2c run\r\nInput file: sweep.out\r\n", 0),
              0u);
    // 9 header lines, then 91 slices of 180 rows and 4 more lines each.
    size_t lines = 0;
    for (size_t at = 0; (at = table.Text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 9u + 91u * (180u + 4u));
  }
  EXPECT_NE(tables[0].Text, tables[1].Text);  // the header names the frequency

  tables.clear();
  ASSERT_TRUE(input.Open(name));
  ChoiceOptions choice;
  choice.Frequency = 145.0005;
  EXPECT_FALSE(ConvertEveryPattern(input, "sweep.out", choice, take).Refused);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].Frequency, 145.0);

  tables.clear();
  ASSERT_TRUE(input.Open(name));
  choice.Frequency = 146.0;
  const ConversionEnd none = ConvertEveryPattern(input, "sweep.out", choice, take);
  ASSERT_TRUE(none.Refused);
  EXPECT_EQ(none.Refused->Fault,
            "no pattern over the whole sphere is at 146 MHz (within 0.001 MHz); there are patterns at 144, 145 MHz");
  EXPECT_TRUE(tables.empty());
}

// nec2table's choice without options: the first whole sphere, a later one
// only counted for its frequency, whatever its gains hold.
struct Decision {
  bool Decided = false;
  std::string Text;  // the table, or the refusal's fault
};

TEST_F(ConversionTest, APatternAfterTheOneTakenCountsOnlyForItsFrequency) {
  const std::string banner = "\n  |  NUMERICAL ELECTROMAGNETICS CODE (nec2c) |\n";
  const std::string end = "\n  TOTAL RUN TIME: 1 msec\n";
  // A gain of the second pattern that does not parse, or that no column holds.
  auto damaged = [](double mhz, const std::string& gain) {
    std::string section = Section(mhz);
    const std::string row = "   90.00     2.00";
    const size_t at = section.find(row);
    section.replace(section.find("-999.99", at), 7, gain);
    return section;
  };
  auto decide = [this](const std::string& output) {
    InputFile input;
    EXPECT_TRUE(input.Open(Write("out.txt", output)));
    PatternChooser chooser(ChoiceOptions{});
    OutputScanner scanner(chooser);
    LineReader lines(input);
    while (lines.Next()) scanner.Line(lines.Line(), lines.Number(), lines.Cut());
    scanner.Finish();
    Table table;
    Refusal refusal;
    Decision decision;
    decision.Decided = chooser.Decide(table, refusal);
    if (decision.Decided) {
      WriteTable(table, "out", [&decision](std::string_view piece) {
        decision.Text += piece;
        return true;
      });
    } else {
      decision.Text = refusal.Fault;
    }
    return decision;
  };
  const Decision one = decide(banner + Section(144.0) + end);
  ASSERT_TRUE(one.Decided);
  for (const char* gain : {"x.yz", "1e400", "-1e400", "123456789.00", "200.00"}) {
    SCOPED_TRACE(gain);
    const Decision same = decide(banner + Section(144.0) + damaged(144.0, gain) + end);
    EXPECT_TRUE(same.Decided);
    EXPECT_TRUE(same.Text == one.Text);
    const Decision two = decide(banner + Section(144.0) + damaged(145.0, gain) + end);
    EXPECT_FALSE(two.Decided);
    EXPECT_EQ(two.Text, "the output holds patterns over the whole sphere at 2 frequencies: 144, 145 MHz");
    // Cut short in the second pattern that its RP card asks for: still a
    // pattern at its frequency.
    const std::string card =
        " DATA CARD No:   3 RP   0    91   180  1000  0.00000E+00  0.00000E+00  2.00000E+00  2.00000E+00\n";
    const std::string cut = card + damaged(145.0, gain);
    const Decision stopped = decide(banner + Section(144.0) + cut.substr(0, cut.size() / 2));
    EXPECT_FALSE(stopped.Decided);
    EXPECT_EQ(stopped.Text, "the output holds patterns over the whole sphere at 2 frequencies: 144, 145 MHz");
  }
}

}  // namespace
}  // namespace velk::nec2table
