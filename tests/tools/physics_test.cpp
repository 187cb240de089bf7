// Physics checks of whole runs: nec2c models turned into tables by nec2table
// and put through the Compute command by tools/compute_file, whose output is
// the 25 screen rows the command leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/posix/run_process.h"

namespace velk {
namespace {

using testing::ReadText;
using testing::RunIn;
using testing::RunResult;
using testing::ScratchFolder;
using testing::SplitCrLf;
using testing::SplitLf;
using testing::Tokens;
using testing::ToolPath;
using testing::WriteText;

const std::string ExamplesDir = std::string(VELK_SOURCE_DIR) + "/examples";

struct ResultRow {
  int Elevation = 0;
  double Pattern = 0, loss = 0, total = 0, gainOverTemperature = 0;
  std::string patternText, TotalText;
};

struct Results {
  double AverageGain = 0, averageGainDb = 0, maxGain = 0, maxGainDb = 0;
  std::vector<ResultRow> Rows;  // antenna elevations 0, 5, ..., 90
};

std::vector<std::string> ComputeScreen(const std::filesystem::path& folder, const std::string& file,
                                       const std::vector<std::string>& temperatures = {}) {
  std::vector<std::string> argv{std::string(VELK_BINARY_DIR) + "/tools/compute_file", file};
  argv.insert(argv.end(), temperatures.begin(), temperatures.end());
  RunResult run = RunIn(folder, argv);
  EXPECT_EQ(run.Status, 0) << run.Err;
  std::vector<std::string> rows = SplitLf(run.Out);
  EXPECT_EQ(rows.size(), 25u) << run.Out;
  rows.resize(25);
  return rows;
}

// The results screen: averages on row 1, headings on rows 2 and 3, one row
// per antenna elevation on rows 4 to 22. Nothing when it is not on the screen.
std::optional<Results> ParseResults(const std::vector<std::string>& screen) {
  Results results;
  if (std::sscanf(screen[0].c_str(), "average gain = %lf (%lf dBi), maximum gain = %lf (%lf dBi)",
                  &results.AverageGain, &results.averageGainDb, &results.maxGain,
                  &results.maxGainDb) != 4) {
    return std::nullopt;
  }
  for (int i = 0; i < 19; ++i) {
    std::vector<std::string> t = Tokens(screen[3 + i]);
    if (t.size() != 10 || t[1] != "deg." || t[3] != "K" || t[5] != "K" || t[7] != "K" ||
        t[9] != "dB") {
      return std::nullopt;
    }
    ResultRow row;
    row.Elevation = std::stoi(t[0]);
    row.patternText = t[2];
    row.TotalText = t[6];
    row.Pattern = std::stod(t[2]);
    row.loss = std::stod(t[4]);
    row.total = std::stod(t[6]);
    row.gainOverTemperature = std::stod(t[8]);
    if (row.Elevation != 5 * i) return std::nullopt;
    results.Rows.push_back(row);
  }
  return results;
}

std::string ScreenText(const std::vector<std::string>& screen) {
  std::string text;
  for (const std::string& row : screen) text += row + "\n";
  return text;
}

// The example decks at another step, run through nec2c and nec2table here.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    for (const char* name : {"3D.txt", "dipole.txt"}) {
      std::filesystem::copy_file(ExamplesDir + "/" + name, folder_.Path() / name);
    }
  }

  // Runs examples/<deck> with its RP card for the given step; returns the
  // table's name in the folder.
  std::string MakeTable(const std::string& deck, int step) {
    std::string text = ReadText(ExamplesDir + "/" + deck);
    size_t at = text.find("RP 0 91 180 1000 0 0 2 2");
    EXPECT_NE(at, std::string::npos) << deck << " lost its RP card";
    if (at == std::string::npos) return "";
    char card[64];
    std::snprintf(card, sizeof card, "RP 0 %d %d 1000 0 0 %d %d", 180 / step + 1, 360 / step, step,
                  step);
    text.replace(at, 24, card);
    std::string stem = deck.substr(0, deck.find('.')) + std::to_string(step);
    WriteText(folder_.Path() / (stem + ".nec"), text);
    EXPECT_EQ(
        RunIn(folder_.Path(), {"nec2c", "-i", stem + ".nec", "-o", stem + ".out"}).Status, 0);
    RunResult run = RunIn(folder_.Path(), {ToolPath("nec2table"), stem + ".out", stem + ".txt"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The summary's "average gain 0.999 (0.00 dBi)".
    size_t average = run.Err.find("average gain ");
    EXPECT_NE(average, std::string::npos) << run.Err;
    if (average != std::string::npos) summaries_[stem + ".txt"] = run.Err.substr(average + 13, 5);
    return stem + ".txt";
  }

  // nec2table's average gain of each table it made, as it wrote it.
  std::map<std::string, std::string> summaries_;

  ScratchFolder folder_;
};

TEST_F(PhysicsTest, ALosslessAntennaAveragesAGainOfOne) {
  std::vector<std::string> tables{"3D.txt", "dipole.txt", MakeTable("yagi8.nec", 1),
                                  MakeTable("yagi8.nec", 3), MakeTable("dipole.nec", 3)};
  for (const std::string& table : tables) {
    SCOPED_TRACE(table);
    std::vector<std::string> screen = ComputeScreen(folder_.Path(), table);
    std::optional<Results> results = ParseResults(screen);
    ASSERT_TRUE(results) << ScreenText(screen);
    EXPECT_NEAR(results->AverageGain, 1.0, 0.01);
    if (summaries_.count(table)) {
      char shown[16];
      std::snprintf(shown, sizeof shown, "%.3f", results->AverageGain);
      EXPECT_EQ(summaries_[table], shown) << "nec2table's average gain is not VELK's";
    }
    // 1 % of the gain is 0.04 dB; the loss temperature follows it.
    EXPECT_NEAR(results->averageGainDb, 0.0, 0.05);
    for (const ResultRow& row : results->Rows) EXPECT_NEAR(row.loss, 0.0, 2.9);
  }
}

TEST_F(PhysicsTest, TheExampleYagiPeaksAtBoresight) {
  std::vector<std::string> screen = ComputeScreen(folder_.Path(), "3D.txt");
  std::optional<Results> results = ParseResults(screen);
  ASSERT_TRUE(results) << ScreenText(screen);
  EXPECT_EQ(screen[1], "            -----  temperature  -----");
  EXPECT_EQ(screen[2], "elevation   pattern    loss     total        G/T");
  EXPECT_EQ(ScreenText(screen).find("Error"), std::string::npos);

  // The maximum on the screen is the table's own gain at elevation 0,
  // azimuth 0 (slice 46 of 91 at step 2, its first row).
  std::vector<std::string> table;
  ASSERT_TRUE(SplitCrLf(ReadText(folder_.Path() / "3D.txt"), table));
  ASSERT_EQ(table.size(), 16753u);
  size_t slice = 9 + 45 * 184;
  ASSERT_EQ(Tokens(table[slice + 1]).back(), "0");
  std::vector<std::string> boresight = Tokens(table[slice + 3]);
  ASSERT_EQ(boresight[0], "0");
  char shown[16];
  std::snprintf(shown, sizeof shown, "%.2f", results->maxGainDb);
  EXPECT_EQ(shown, boresight[3]);
  EXPECT_GT(results->maxGainDb, 11.0);  // an 8-element Yagi, not a dipole

  // A beam raised from the horizon to the zenith sees less of the warm earth.
  EXPECT_LT(results->Rows.back().Pattern, results->Rows.front().Pattern);
}

TEST_F(PhysicsTest, PatternTemperatureLiesBetweenSkyAndEarth) {
  struct Case {
    std::vector<std::string> Temperatures;
    double sky, Earth;
  } const cases[] = {
      {{}, 200, 1000},  // the defaults
      {{"10", "290"}, 10, 290},
      {{"5000", "20"}, 5000, 20},
  };
  for (const char* table : {"3D.txt", "dipole.txt"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(table) + " sky " + std::to_string(c.sky) + " earth " +
                   std::to_string(c.Earth));
      std::vector<std::string> screen = ComputeScreen(folder_.Path(), table, c.Temperatures);
      std::optional<Results> results = ParseResults(screen);
      ASSERT_TRUE(results) << ScreenText(screen);
      for (const ResultRow& row : results->Rows) {
        EXPECT_GE(row.Pattern, std::min(c.sky, c.Earth)) << "elevation " << row.Elevation;
        EXPECT_LE(row.Pattern, std::max(c.sky, c.Earth)) << "elevation " << row.Elevation;
      }
    }
  }
}

TEST_F(PhysicsTest, EqualSkyAndEarthShowThatTemperatureInEveryRow) {
  struct Case {
    const char* Temperature;
    const char* Shown;
  } const cases[] = {
      {"290", "290.0"},
      {"77.5", "77.5"},
      {"4321", "4321.0"},
  };
  for (const char* table : {"3D.txt", "dipole.txt"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(table) + " at " + c.Temperature);
      std::vector<std::string> screen =
          ComputeScreen(folder_.Path(), table, {c.Temperature, c.Temperature});
      std::optional<Results> results = ParseResults(screen);
      ASSERT_TRUE(results) << ScreenText(screen);
      for (const ResultRow& row : results->Rows) {
        EXPECT_EQ(row.patternText, c.Shown) << "elevation " << row.Elevation;
        // At 290 K the losses are as warm as the scene, whatever the gain.
        if (std::string(c.Temperature) == "290") {
          EXPECT_EQ(row.TotalText, "290.0") << "elevation " << row.Elevation;
        }
      }
    }
  }
}

}  // namespace
}  // namespace velk
