// velk with the refined integral as a user runs it: tables of one nec2c
// model at three steps that agree, any elevation in every output, the
// efficiency from the table's header, the warnings of an average gain out
// of place, and arrays of the model's copies.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/far_field_table.h"
#include "tests/support/posix/run_process.h"
#include "tests/support/scratch_folder.h"

namespace velk::testing {
namespace {

const std::string kVelk = std::string(VELK_BINARY_DIR) + "/velk";
const std::filesystem::path kExamples = std::filesystem::path(VELK_SOURCE_DIR) / "examples";

class RefinedCommandLineTest : public ScratchFolderTest {
 protected:
  RunResult Velk(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kVelk);
    return RunIn(directory_, arguments);
  }

  // The example Yagi's deck with its far field over the whole sphere at
  // the step, through nec2c and nec2table into NAME.
  void YagiTable(int step, const std::string& name) {
    std::string deck;
    for (const std::string& line : SplitLf(ReadText(kExamples / "yagi8.nec"))) {
      if (line.rfind("RP ", 0) == 0) {
        deck += "RP 0 " + std::to_string(180 / step + 1) + " " + std::to_string(360 / step) + " 1000 0 0 " +
                std::to_string(step) + " " + std::to_string(step) + "\n";
      } else {
        deck += line + "\n";
      }
    }
    WriteText(directory_ / "deck.nec", deck);
    const RunResult nec = RunIn(directory_, {"nec2c", "-i", "deck.nec", "-o", "deck.out"});
    ASSERT_EQ(nec.Status, 0) << "nec2c failed (scripts/install-deps installs it): " << nec.Err;
    const RunResult table = RunIn(directory_, {ToolPath("nec2table"), "--quiet", "deck.out", name});
    ASSERT_EQ(table.Status, 0) << table.Err;
  }

  nlohmann::json Json(const std::vector<std::string>& arguments) {
    const RunResult run = Velk(arguments);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return nlohmann::json::parse(run.Out);
  }
};

// The screen's rule gives these tables' G/T up to 0.27 dB apart between 5
// and 20 degrees; the refined integral within 0.02 dB at every degree.
TEST_F(RefinedCommandLineTest, TablesOfOneModelAtThreeStepsAgreeAtEveryElevation) {
  for (const int step : {1, 2, 3}) YagiTable(step, "y" + std::to_string(step) + ".txt");
  const nlohmann::json json = Json({"--integration", "refined", "--elevations", "0:90:1", "--efficiency", "table",
                                    "--format", "json", "y1.txt", "y2.txt", "y3.txt"});
  ASSERT_EQ(json.size(), 3u);
  for (const nlohmann::json& table : json) {
    EXPECT_EQ(table["integration"], "refined");
    EXPECT_EQ(table["efficiency_source"], "table");
    EXPECT_EQ(table["efficiency"], 1.0);
    EXPECT_EQ(table["warnings"].size(), 0u) << table["warnings"];
    ASSERT_EQ(table["rows"].size(), 91u);
  }
  for (int e = 0; e <= 90; ++e) {
    const double one = json[0]["rows"][e]["gt_dBK"];
    EXPECT_EQ(json[0]["rows"][e]["elevation_deg"], e);
    for (const int other : {1, 2}) {
      const double gt = json[other]["rows"][e]["gt_dBK"];
      EXPECT_LT(std::fabs(gt - one), 0.02) << "elevation " << e << ", step " << other + 1;
      // The estimate bounds the difference from the finest table.
      const double pattern = json[other]["rows"][e]["pattern_K"];
      const double error = json[other]["rows"][e]["integration_error_K"];
      const double finest = json[0]["rows"][e]["pattern_K"];
      EXPECT_LE(std::fabs(pattern - finest), error + double(json[0]["rows"][e]["integration_error_K"]))
          << "elevation " << e << ", step " << other + 1;
    }
  }
}

// An isotropic table of 0 dBi sees half sky, half earth at every
// elevation: 600 K of 200 K over 1000 K; efficiency 0.8 at 300 K gives a
// loss of 60 K and a total of 540 K, G/T -10 log10 540 = -27.32 dB/K.
TEST_F(RefinedCommandLineTest, AnyElevationInEveryOutput) {
  WriteLines(directory_ / "flat.txt", TableLines(WithStep(2)));
  const std::vector<std::string> common = {"--integration", "refined", "--efficiency", "0.8",
                                           "--antenna-temperature", "300"};
  const auto with = [&common](std::vector<std::string> more) {
    more.insert(more.begin(), common.begin(), common.end());
    more.push_back("flat.txt");
    return more;
  };
  const RunResult text = Velk(with({"--elevations", "10:12.5:1.25"}));
  EXPECT_EQ(text.Status, 0) << text.Err;
  const std::vector<std::string> lines = SplitLf(text.Out);
  ASSERT_EQ(lines.size(), 7u) << text.Out;
  EXPECT_EQ(lines[0].rfind("integration: refined, pattern temperatures within ", 0), 0u) << lines[0];
  // The interpolated pattern averages a hair below 1: -0.00 dBi.
  EXPECT_EQ(lines[1], "average gain =  1.000  (-0.00 dBi),   maximum gain =  1.000  ( 0.00 dBi)");
  EXPECT_EQ(lines[3], "   elevation   pattern    loss     total        G/T");
  EXPECT_EQ(lines[4], " 10.00 deg.    600.0 K   60.0 K    540.0 K   -27.32 dB");
  EXPECT_EQ(lines[5], " 11.25 deg.    600.0 K   60.0 K    540.0 K   -27.32 dB");
  EXPECT_EQ(lines[6], " 12.50 deg.    600.0 K   60.0 K    540.0 K   -27.32 dB");

  const RunResult csv = Velk(with({"--format", "csv", "--elevations", "12.5:12.5:1"}));
  const std::vector<std::string> rows = SplitLf(csv.Out);
  ASSERT_EQ(rows.size(), 2u) << csv.Out;
  EXPECT_EQ(rows[1].rfind("flat.txt,12.5,", 0), 0u) << rows[1];

  const RunResult compare = Velk(with({"--compare", "--format", "csv", "--at", "12.5,30"}));
  ASSERT_EQ(SplitLf(compare.Out).size(), 2u) << compare.Out;
  EXPECT_EQ(SplitLf(compare.Out)[0],
            "table,max_gain_dBi,average_gain,loss_K,total_K_12.5,gt_dBK_12.5,total_K_30,gt_dBK_30");

  const nlohmann::json json = Json(with({"--format", "json", "--elevations", "0:90:22.5", "--receiver", "60"}));
  EXPECT_EQ(json[0]["antenna_K"], 300.0);
  EXPECT_EQ(json[0]["efficiency"], 0.8);
  EXPECT_EQ(json[0]["efficiency_source"], "given");
  ASSERT_EQ(json[0]["rows"].size(), 5u);
  EXPECT_EQ(json[0]["rows"][1]["elevation_deg"], 22.5);
  for (const nlohmann::json& row : json[0]["rows"]) {
    EXPECT_NEAR(double(row["pattern_K"]), 600.0, 1e-9);
    EXPECT_NEAR(double(row["total_K"]), 540.0, 1e-9);
    EXPECT_NEAR(double(row["system_K"]), 600.0, 1e-9);
    EXPECT_GE(double(row["integration_error_K"]), 0.0);
  }

  const RunResult svg = Velk(with({"--elevations", "0:90:0.5", "--svg", "chart.svg"}));
  EXPECT_EQ(svg.Status, 0) << svg.Err;
  const std::string chart = ReadText(directory_ / "chart.svg");
  const size_t values = chart.find("data-values=\"");
  ASSERT_NE(values, std::string::npos);
  const std::string drawn = chart.substr(values + 13, chart.find('"', values + 13) - values - 13);
  EXPECT_EQ(Tokens(drawn).size(), 181u);
}

// A gain raised by 0.2 dB everywhere: the average gain 10^0.02 = 1.047.
TEST_F(RefinedCommandLineTest, AnAverageGainAboveOneIsWarnedOfOrRefused) {
  TableLayout raised = WithStep(2);
  raised.Gain = [](int, int) { return 0.2; };
  WriteLines(directory_ / "raised.txt", TableLines(raised));
  const std::string warning =
      "average gain 1.047 is above 1: the table is not a power gain or is not normalised, and its loss temperature "
      "is negative";

  const RunResult warned = Velk({"--integration", "refined", "--format", "json", "raised.txt"});
  EXPECT_EQ(warned.Status, 0);
  EXPECT_EQ(warned.Err, "velk: raised.txt: " + warning + "\n");
  EXPECT_EQ(nlohmann::json::parse(warned.Out)[0]["warnings"], nlohmann::json::array({warning}));

  const RunResult refused = Velk({"--integration", "refined", "--strict", "raised.txt"});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_EQ(refused.Err, "velk: raised.txt: " + warning + "\n");
  EXPECT_EQ(refused.Out, "");

  // A header without the efficiency refuses the table that is to take it.
  WriteLines(directory_ / "flat.txt", TableLines(WithStep(2)));
  const RunResult none = Velk({"--integration", "refined", "--efficiency", "table", "flat.txt"});
  EXPECT_EQ(none.Status, 1);
  EXPECT_EQ(none.Err, "velk: flat.txt: no header line gives the efficiency (\"Efficiency = P %\")\n");

  // Below the efficiency by far more than the error: 1 dB down.
  TableLayout low = WithStep(2);
  low.Gain = [](int, int) { return -1.0; };
  std::vector<std::string> lowLines = TableLines(low);
  lowLines[7] = "Efficiency = 100.00 %";
  WriteLines(directory_ / "low.txt", lowLines);
  const RunResult far = Velk({"--integration", "refined", "--efficiency", "table", "low.txt"});
  EXPECT_EQ(far.Status, 0);
  EXPECT_EQ(far.Err,
            "velk: low.txt: average gain 0.794 is far below the efficiency 1.000: the pattern's sampling or the "
            "model is wrong\n");
}

// The screen's rule stays the default, and says nothing of the average gain.
TEST_F(RefinedCommandLineTest, TheScreensRuleIsTheDefault) {
  TableLayout raised = WithStep(2);
  raised.Gain = [](int, int) { return 0.2; };
  WriteLines(directory_ / "raised.txt", TableLines(raised));
  const RunResult implicit = Velk({"raised.txt"});
  const RunResult named = Velk({"--integration", "screen", "--elevations", "0:90:5", "raised.txt"});
  EXPECT_EQ(implicit.Status, 0);
  EXPECT_EQ(implicit.Err, "");
  EXPECT_EQ(named.Out, implicit.Out);
  EXPECT_EQ(named.Err, "");
  EXPECT_EQ(implicit.Out.rfind("average gain = ", 0), 0u);
}

// A NEC-2 output read directly, named or on standard input, is the table
// nec2table makes of it: the same refined values, the efficiency that
// nec2table writes into the header taken from the output's power budget.
TEST_F(RefinedCommandLineTest, ANecOutputGivesItsTablesRefinedValues) {
  YagiTable(3, "y3.txt");
  const std::vector<std::string> asked = {"--integration", "refined", "--efficiency", "table", "--elevations",
                                          "0:20:2.5", "--format", "json"};
  std::vector<std::string> ofTable = asked;
  ofTable.push_back("y3.txt");
  std::vector<std::string> ofOutput = asked;
  ofOutput.push_back("deck.out");
  const nlohmann::json table = Json(ofTable);
  const nlohmann::json output = Json(ofOutput);
  std::string piped = kVelk;
  for (const std::string& argument : asked) piped += " " + argument;
  const RunResult fromInput = RunIn(directory_, {"/bin/sh", "-c", piped + " - < deck.out"});
  ASSERT_EQ(fromInput.Status, 0) << fromInput.Err;
  const nlohmann::json input = nlohmann::json::parse(fromInput.Out);
  ASSERT_EQ(table.size(), 1u);
  for (const nlohmann::json* read : {&output, &input}) {
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0]["efficiency_source"], "table");
    for (const char* key : {"integration", "efficiency", "average_gain", "loss_K", "rows"})
      EXPECT_EQ((*read)[0][key], table[0][key]) << key;
  }
  EXPECT_EQ(table[0]["rows"].size(), 9u);
}

// The comparison by elevation has a row for each elevation computed, with
// the values of the JSON of the same run and each design's difference from
// the reference's.
TEST_F(RefinedCommandLineTest, TheComparisonByElevationAtAnyElevations) {
  YagiTable(3, "y3.txt");
  const std::vector<std::string> asked = {"--integration", "refined", "--elevations", "0:10:2.5",
                                          "--label",       "y3.txt=Yagi", "--reference", "y3.txt",
                                          "y3.txt",        "dipole.txt"};
  std::filesystem::copy_file(kExamples / "dipole.txt", directory_ / "dipole.txt");
  std::vector<std::string> csv = {"--compare", "--by-elevation", "--format", "csv"};
  csv.insert(csv.end(), asked.begin(), asked.end());
  const RunResult run = Velk(csv);
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::vector<std::string> json = {"--format", "json"};
  json.insert(json.end(), asked.begin(), asked.end());
  const nlohmann::json tables = Json(json);
  const std::vector<std::string> lines = SplitLf(run.Out);
  ASSERT_EQ(lines.size(), 6u) << run.Out;
  EXPECT_EQ(lines[0],
            "elevation_deg,gt_dBK:Yagi,gt_dBK:dipole.txt,gt_vs_reference_dB:Yagi,gt_vs_reference_dB:dipole.txt");
  const char* elevations[] = {"0", "2.5", "5", "7.5", "10"};
  for (int r = 0; r < 5; ++r) {
    // No label or value here holds a comma or a quote.
    std::vector<std::string> row;
    std::istringstream fields(lines[1 + r]);
    for (std::string field; std::getline(fields, field, ',');) row.push_back(field);
    ASSERT_EQ(row.size(), 5u) << lines[1 + r];
    EXPECT_EQ(row[0], elevations[r]);
    // The JSON is read back into doubles.
    const double yagi = tables[0]["rows"][r]["gt_dBK"].get<double>();
    const double dipole = tables[1]["rows"][r]["gt_dBK"].get<double>();
    EXPECT_DOUBLE_EQ(std::strtod(row[1].c_str(), nullptr), yagi);
    EXPECT_DOUBLE_EQ(std::strtod(row[2].c_str(), nullptr), dipole);
    EXPECT_EQ(std::strtold(row[3].c_str(), nullptr), 0.0L);
    EXPECT_NEAR(std::strtod(row[4].c_str(), nullptr), dipole - yagi, 1e-12);
  }
}

// Two copies of the Yagi side by side: at the spacing of the most gain
// they gain about 3 dB (a little more, where their patterns barely
// overlap), and the tables at steps 1, 2 and 3 give the array's G/T
// within 0.05 dB of each other at every elevation.
TEST_F(RefinedCommandLineTest, TwoYagisGainAbout3DecibelsAndTheirTablesAgree) {
  for (const int step : {1, 2, 3}) YagiTable(step, "y" + std::to_string(step) + ".txt");
  const nlohmann::json sweep =
      Json({"--array", "2x1", "--spacing", "0.5:4:0.05wl", "--at", "0,30", "--format", "json", "y2.txt"});
  ASSERT_EQ(sweep.size(), 1u);
  EXPECT_EQ(sweep[0]["table"], "y2.txt 2x1");
  ASSERT_EQ(sweep[0]["spacings"].size(), 71u);
  const std::string best = sweep[0]["most_gain_spacing"];
  double stacking = -1.0;
  for (const nlohmann::json& spacing : sweep[0]["spacings"])
    if (spacing["spacing"] == best) stacking = spacing["stacking_gain_dB"];
  for (const nlohmann::json& spacing : sweep[0]["spacings"])
    EXPECT_LE(double(spacing["stacking_gain_dB"]), stacking) << spacing["spacing"];
  EXPECT_GT(stacking, 2.9) << best;
  EXPECT_LT(stacking, 3.3) << best;
  ASSERT_EQ(sweep[0]["best_gain_over_temperature_spacings"].size(), 2u);
  EXPECT_EQ(sweep[0]["best_gain_over_temperature_spacings"][1]["elevation_deg"], 30.0);

  const nlohmann::json json = Json({"--array", "2x1", "--spacing", best, "--elevations", "0:90:1", "--format", "json",
                                    "y1.txt", "y2.txt", "y3.txt"});
  ASSERT_EQ(json.size(), 3u);
  EXPECT_EQ(json[1]["table"], "y2.txt 2x1 " + best);
  for (int e = 0; e <= 90; ++e) {
    const double one = json[0]["rows"][e]["gt_dBK"];
    for (const int other : {1, 2})
      EXPECT_LT(std::fabs(double(json[other]["rows"][e]["gt_dBK"]) - one), 0.05)
          << "elevation " << e << ", step " << other + 1;
  }
}

// The array's table, read back as any table, gives its maximum gain within
// 0.01 dB, at the boresight where the reader wants it; the feed's loss
// lowers the average gain and the efficiency by its share.
TEST_F(RefinedCommandLineTest, TheArraysTableReadBackGivesItsMaximum) {
  YagiTable(2, "y2.txt");
  const nlohmann::json array = Json({"--array", "2x2", "--spacing", "1.7wl,1.9wl", "--feed-loss", "0.5", "--format",
                                     "json", "--write-table", "array.txt", "y2.txt"});
  const nlohmann::json copy = Json({"--integration", "refined", "--format", "json", "y2.txt"});
  EXPECT_NEAR(double(array[0]["average_gain"]), double(copy[0]["average_gain"]) * std::pow(10.0, -0.05), 1e-12);
  EXPECT_NEAR(double(array[0]["efficiency"]), double(array[0]["average_gain"]), 1e-15);
  const nlohmann::json back = Json({"--integration", "refined", "--format", "json", "array.txt"});
  EXPECT_NEAR(double(back[0]["max_gain_dBi"]), double(array[0]["max_gain_dBi"]), 0.01);
  // Four copies: about 6 dB above one.
  EXPECT_NEAR(double(array[0]["max_gain_dBi"]) - double(copy[0]["max_gain_dBi"]), 6.0, 0.5);
  // The table is the user's: an input is never replaced.
  const RunResult onInput =
      Velk({"--array", "2x1", "--spacing", "1.7wl", "--write-table", "y2.txt", "y2.txt"});
  EXPECT_EQ(onInput.Status, 1);
  EXPECT_NE(onInput.Err.find("velk: y2.txt: "), std::string::npos) << onInput.Err;
}

// A sweep as text and CSV; metres at a NEC-2 output's own frequency, and
// refused for a table that has none.
TEST_F(RefinedCommandLineTest, ASweepOfSpacingsOneLineEach) {
  YagiTable(3, "y3.txt");
  const RunResult text = Velk({"--array", "1x2", "--spacing", "1:2:0.5wl", "--at", "10", "y3.txt"});
  ASSERT_EQ(text.Status, 0) << text.Err;
  const std::vector<std::string> lines = SplitLf(text.Out);
  ASSERT_EQ(lines.size(), 9u) << text.Out;
  EXPECT_EQ(lines[0], "sky 200 K, earth 1000 K; no receiver; integration: refined");
  EXPECT_EQ(lines[2].rfind("y3.txt 1x2: the copy's maximum ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3], "spacing  gain dBi  stacking dB  side lobe dB  lobe el  lobe az   T10 K  G/T10 dB/K");
  EXPECT_EQ(lines[4].rfind("1wl ", 0), 0u) << lines[4];
  EXPECT_EQ(lines[6].rfind("2wl ", 0), 0u) << lines[6];
  EXPECT_EQ(lines[7].rfind("most gain: ", 0), 0u) << lines[7];
  EXPECT_EQ(lines[8].rfind("best G/T at 10: ", 0), 0u) << lines[8];

  const RunResult csv = Velk({"--array", "1x2", "--spacing", "1:2:0.5wl", "--at", "10", "--noise-figure", "1",
                              "--format", "csv", "y3.txt"});
  const std::vector<std::string> rows = SplitLf(csv.Out);
  ASSERT_EQ(rows.size(), 4u) << csv.Out;
  EXPECT_EQ(rows[0],
            "table,spacing,max_gain_dBi,stacking_gain_dB,side_lobe_dB,side_lobe_elevation,side_lobe_azimuth,"
            "total_temperature_K_10,gain_over_temperature_dB_K_10,system_temperature_K_10,"
            "system_gain_over_temperature_dB_K_10,most_gain,best_gain_over_temperature_10,"
            "best_system_gain_over_temperature_10");
  EXPECT_EQ(rows[1].rfind("y3.txt 1x2,1wl,", 0), 0u) << rows[1];

  // The chart: total temperature and G/T at each elevation against the
  // spacing, one line per elevation with a value per spacing.
  const RunResult svg = Velk({"--array", "1x2", "--spacing", "1:2:0.25wl", "--at", "10,30", "--svg", "chart.svg", "y3.txt"});
  EXPECT_EQ(svg.Status, 0) << svg.Err;
  const std::string chart = ReadText(directory_ / "chart.svg");
  EXPECT_NE(chart.find(">spacing (wavelengths)</text>"), std::string::npos);
  EXPECT_NE(chart.find(">y3.txt 1x2 at 30</text>"), std::string::npos);
  const size_t values = chart.find("data-values=\"");
  ASSERT_NE(values, std::string::npos);
  EXPECT_EQ(Tokens(chart.substr(values + 13, chart.find('"', values + 13) - values - 13)).size(), 5u);

  // An array wider than the cells' parts resolve is said to be approximate,
  // and refused with --strict.
  const RunResult wide =
      Velk({"--array", "2x1", "--spacing", "60wl", "--elevations", "10:10:1", "--strict", "y3.txt"});
  EXPECT_EQ(wide.Status, 1);
  EXPECT_EQ(wide.Err,
            "velk: y3.txt 2x1 60wl: the array is wider than the integral resolves at the table's step: its values "
            "are approximate\n");

  const RunResult metres = Velk({"--array", "2x1", "--spacing", "2m", "deck.out"});
  EXPECT_EQ(metres.Status, 0) << metres.Err;
  const RunResult refused = Velk({"--array", "2x1", "--spacing", "2m", "y3.txt"});
  EXPECT_EQ(refused.Status, 2);
  EXPECT_EQ(refused.Out, "");
  EXPECT_EQ(refused.Err, "velk: --spacing: metres need --frequency MHZ for y3.txt, which gives no frequency of its own\n");
  const RunResult given = Velk({"--array", "2x1", "--spacing", "2m", "--frequency", "144", "--format", "json", "y3.txt"});
  EXPECT_EQ(given.Status, 0) << given.Err;
  EXPECT_EQ(nlohmann::json::parse(given.Out)[0]["table"], "y3.txt 2x1 2m");
}

}  // namespace
}  // namespace velk::testing
