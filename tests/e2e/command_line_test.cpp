// velk with far-field tables on its command line, run as a process: its
// standard output, standard error and exit status, against the interactive
// Compute's own screen (compute_file) and values worked out by hand.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "numbers/number_format.h"
#include "shell/results_columns.h"
#include "tests/support/far_field_table.h"
#include "tests/support/posix/pty_session.h"
#include "tests/support/posix/run_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/posix/special_files.h"

namespace velk::testing {
namespace {

const std::string kVelk = std::string(VELK_BINARY_DIR) + "/velk";
const std::filesystem::path kExamples = std::filesystem::path(VELK_SOURCE_DIR) / "examples";

class CommandLineTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    for (const char* name : {"3D.txt", "dipole.txt"}) std::filesystem::copy_file(kExamples / name, directory_ / name);
    // A beam of step 3 at the boresight, and a flat table of 0 dBi.
    TableLayout beam = WithStep(3);
    beam.Gain = [](int e, int a) { return 9.0 - 0.15 * std::abs(e) - 0.05 * std::min(a, 360 - a); };
    WriteLines(directory_ / "beam.txt", TableLines(beam));
    WriteLines(directory_ / "flat.txt", TableLines(WithStep(2)));
  }

  RunResult Velk(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kVelk);
    return RunIn(directory_, arguments);
  }

  // The 25 rows the interactive Compute leaves on the screen for the table.
  std::vector<std::string> ScreenRows(const std::string& table, const std::string& sky = "200",
                                      const std::string& earth = "1000") {
    const RunResult screen = RunIn(directory_, {ToolPath("compute_file"), table, sky, earth});
    EXPECT_EQ(screen.Status, 0) << screen.Err;
    return SplitLf(screen.Out);
  }
};

// One value of the screen, rounded as the screen rounds it.
std::string AsTheScreen(const std::string& value, const ResultsField& field) {
  return FormatReal(std::strtold(value.c_str(), nullptr), field.Width, field.Decimals);
}

std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(line.substr(start, comma - start));
  fields.push_back(line.substr(start));
  return fields;
}

TEST_F(CommandLineTest, OneTableIsRowsOneToTwentyTwoOfItsScreen) {
  for (const char* table : {"3D.txt", "beam.txt"}) {
    const RunResult run = Velk({table});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    std::vector<std::string> rows = ScreenRows(table);
    rows.resize(22);
    EXPECT_EQ(run.Out, JoinLf(rows)) << table;
  }
}

TEST_F(CommandLineTest, SeveralTablesInBlocksAsHeadWritesThem) {
  const RunResult run = Velk({"--sky", "50", "--earth", "290", "beam.txt", "3D.txt"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  std::vector<std::string> expected;
  for (const char* table : {"beam.txt", "3D.txt"}) {
    std::vector<std::string> rows = ScreenRows(table, "50", "290");
    rows.resize(22);
    expected.push_back(std::string("==> ") + table + " <==");
    expected.insert(expected.end(), rows.begin(), rows.end());
    expected.push_back("");
  }
  EXPECT_EQ(run.Out, JoinLf(expected));
}

// Every CSV value, rounded as the screen rounds it, is the screen's digits.
TEST_F(CommandLineTest, CsvValuesRoundToTheScreensDigits) {
  const RunResult run = Velk({"--format", "csv", "3D.txt", "beam.txt"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::string> lines = SplitLf(run.Out);
  ASSERT_EQ(lines.size(), 1u + 2 * 19);
  EXPECT_EQ(lines[0], "table,elevation_deg,average_gain,max_gain_dBi,pattern_K,loss_K,total_K,gt_dBK");
  for (size_t t = 0; t < 2; ++t) {
    const std::string table = t == 0 ? "3D.txt" : "beam.txt";
    const std::vector<std::string> screen = ScreenRows(table);
    for (int i = 0; i < 19; ++i) {
      const std::vector<std::string> f = CsvFields(lines[1 + 19 * t + i]);
      ASSERT_EQ(f.size(), 8u);
      EXPECT_EQ(f[0], table);
      EXPECT_EQ(f[1], std::to_string(5 * i));
      EXPECT_EQ(kAverageGainField.Of(screen[0]), AsTheScreen(f[2], kAverageGainField)) << table;
      EXPECT_EQ(kMaxGainDecibelsField.Of(screen[0]), AsTheScreen(f[3], kMaxGainDecibelsField)) << table;
      const std::string& row = screen[3 + i];
      EXPECT_EQ(kPatternField.Of(row), AsTheScreen(f[4], kPatternField)) << table << " " << i;
      EXPECT_EQ(kLossField.Of(row), AsTheScreen(f[5], kLossField)) << table << " " << i;
      EXPECT_EQ(kTotalField.Of(row), AsTheScreen(f[6], kTotalField)) << table << " " << i;
      EXPECT_EQ(kGainOverTemperatureField.Of(row), AsTheScreen(f[7], kGainOverTemperatureField)) << table << " " << i;
    }
  }
}

TEST_F(CommandLineTest, JsonValuesRoundToTheScreensDigits) {
  const RunResult run = Velk({"--format", "json", "--sky", "120", "beam.txt", "missing.txt"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "velk: missing.txt: No such file or directory\n");
  const nlohmann::json tables = nlohmann::json::parse(run.Out);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[1], nlohmann::json({{"table", "missing.txt"}, {"error", "No such file or directory"}}));
  const nlohmann::json& beam = tables[0];
  EXPECT_EQ(beam["table"], "beam.txt");
  EXPECT_EQ(beam["sky_K"], 120.0);
  EXPECT_EQ(beam["earth_K"], 1000.0);
  const std::vector<std::string> screen = ScreenRows("beam.txt", "120");
  const auto text = [](const nlohmann::json& number) { return number.dump(); };
  EXPECT_EQ(kAverageGainField.Of(screen[0]), AsTheScreen(text(beam["average_gain"]), kAverageGainField));
  EXPECT_EQ(kMaxGainDecibelsField.Of(screen[0]), AsTheScreen(text(beam["max_gain_dBi"]), kMaxGainDecibelsField));
  ASSERT_EQ(beam["rows"].size(), 19u);
  for (int i = 0; i < 19; ++i) {
    const nlohmann::json& row = beam["rows"][i];
    EXPECT_EQ(row["elevation_deg"], 5 * i);
    EXPECT_EQ(kPatternField.Of(screen[3 + i]), AsTheScreen(text(row["pattern_K"]), kPatternField)) << i;
    EXPECT_EQ(kLossField.Of(screen[3 + i]), AsTheScreen(text(beam["loss_K"]), kLossField)) << i;
    EXPECT_EQ(kTotalField.Of(screen[3 + i]), AsTheScreen(text(row["total_K"]), kTotalField)) << i;
    EXPECT_EQ(kGainOverTemperatureField.Of(screen[3 + i]), AsTheScreen(text(row["gt_dBK"]), kGainOverTemperatureField))
        << i;
  }
}

TEST_F(CommandLineTest, CompareShowsOneLineATableAtTheChosenElevations) {
  const RunResult text = Velk({"--compare", "--at", "0,30,90", "3D.txt", "beam.txt"});
  ASSERT_EQ(text.Status, 0) << text.Err;
  const std::vector<std::string> lines = SplitLf(text.Out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "sky 200 K, earth 1000 K; no receiver; integration: screen");
  // The text's heading is for people: G/T in dB/K, temperatures in K.
  EXPECT_EQ(Tokens(lines[1]), (std::vector<std::string>{"table", "max_gain", "dBi", "average_gain", "loss", "K",
                                                        "total_0", "K", "G/T_0", "dB/K", "total_30", "K", "G/T_30",
                                                        "dB/K", "total_90", "K", "G/T_90", "dB/K"}));
  const RunResult csv = Velk({"--compare", "--at", "0,30,90", "--format", "csv", "3D.txt", "beam.txt"});
  ASSERT_EQ(csv.Status, 0) << csv.Err;
  const std::vector<std::string> csvLines = SplitLf(csv.Out);
  ASSERT_EQ(csvLines.size(), 3u);
  EXPECT_EQ(csvLines[0], "table,max_gain_dBi,average_gain,loss_K,total_K_0,gt_dBK_0,total_K_30,gt_dBK_30,"
                         "total_K_90,gt_dBK_90");
  for (size_t t = 0; t < 2; ++t) {
    const std::string table = t == 0 ? "3D.txt" : "beam.txt";
    const std::vector<std::string> screen = ScreenRows(table);
    std::vector<std::string> expected = {table, kMaxGainDecibelsField.Of(screen[0]), kAverageGainField.Of(screen[0]),
                                         kLossField.Of(screen[3])};
    for (int row : {3, 9, 21}) {
      expected.push_back(kTotalField.Of(screen[row]));
      expected.push_back(kGainOverTemperatureField.Of(screen[row]));
    }
    std::vector<std::string> trimmed;
    for (const std::string& field : expected) trimmed.push_back(Tokens(field)[0]);
    EXPECT_EQ(Tokens(lines[2 + t]), trimmed) << table;
    const std::vector<std::string> fields = CsvFields(csvLines[1 + t]);
    ASSERT_EQ(fields.size(), 10u);
    EXPECT_EQ(fields[0], table);
    EXPECT_EQ(AsTheScreen(fields[6], kTotalField), expected[6]) << table;
    EXPECT_EQ(AsTheScreen(fields[7], kGainOverTemperatureField), expected[7]) << table;
  }
}

// By elevation: a row per elevation, a column per design under its label,
// G/T as the screen shows it and its difference from the reference's,
// which is the difference of the extended values the CSV holds.
TEST_F(CommandLineTest, ByElevationWithLabelsAndAReference) {
  const RunResult text = Velk({"--compare", "--by-elevation", "--at", "0,30,90", "--label", "3D.txt=Yagi", "--label",
                               "beam.txt=Beam", "--reference", "beam.txt", "3D.txt", "beam.txt"});
  ASSERT_EQ(text.Status, 0) << text.Err;
  const std::vector<std::string> lines = SplitLf(text.Out);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "sky 200 K, earth 1000 K; no receiver; integration: screen");
  EXPECT_EQ(lines[1], "G/T dB/K by antenna elevation; in brackets: G/T less that of Beam, dB");
  // "-12.38 (+6.06)": 14 columns.
  EXPECT_EQ(lines[2], "elevation            Yagi            Beam");
  const std::vector<std::string> yagi = ScreenRows("3D.txt");
  const std::vector<std::string> beam = ScreenRows("beam.txt");
  std::vector<std::string> csvRows = SplitLf(Velk({"--format", "csv", "3D.txt", "beam.txt"}).Out);
  const auto gt = [&](int table, int row) {
    return std::strtold(CsvFields(csvRows[1 + 19 * table + row])[7].c_str(), nullptr);
  };
  const int rows[] = {0, 6, 18};
  for (int r = 0; r < 3; ++r) {
    const int row = rows[r];
    const std::string difference = FormatReal(gt(0, row) - gt(1, row), 0, 2);
    const std::string yagiGt = Tokens(kGainOverTemperatureField.Of(yagi[3 + row]))[0];
    const std::string beamGt = Tokens(kGainOverTemperatureField.Of(beam[3 + row]))[0];
    EXPECT_EQ(Tokens(lines[3 + r]),
              (std::vector<std::string>{std::to_string(5 * row), yagiGt, "(+" + difference + ")", beamGt}))
        << row;
  }
  // Four designs fit 80 columns.
  const RunResult four = Velk({"--compare", "--by-elevation", "--reference", "beam.txt", "3D.txt", "beam.txt",
                               "flat.txt", "dipole.txt"});
  ASSERT_EQ(four.Status, 0) << four.Err;
  const std::vector<std::string> fourLines = SplitLf(four.Out);
  EXPECT_EQ(fourLines.size(), 2u + 1 + 19);
  for (size_t l = 2; l < fourLines.size(); ++l) EXPECT_LE(fourLines[l].size(), 80u) << fourLines[l];

  const RunResult csv = Velk({"--compare", "--by-elevation", "--format", "csv", "--at", "90", "--label",
                              "3D.txt=Yagi, 3D", "--reference", "beam.txt", "3D.txt", "beam.txt"});
  ASSERT_EQ(csv.Status, 0) << csv.Err;
  const std::vector<std::string> csvLines = SplitLf(csv.Out);
  ASSERT_EQ(csvLines.size(), 2u);
  EXPECT_EQ(csvLines[0], "elevation_deg,\"gt_dBK:Yagi, 3D\",gt_dBK:beam.txt,\"gt_vs_reference_dB:Yagi, 3D\","
                         "gt_vs_reference_dB:beam.txt");
  const std::vector<std::string> fields = CsvFields(csvLines[1]);
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_EQ(fields[0], "90");
  EXPECT_EQ(std::strtold(fields[1].c_str(), nullptr), gt(0, 18));
  EXPECT_EQ(std::strtold(fields[3].c_str(), nullptr), gt(0, 18) - gt(1, 18));
  EXPECT_EQ(fields[4], "0");
}

// A label names the design in every output; JSON keeps the name as well,
// CSV writes both; the differences from the reference are in CSV and JSON.
TEST_F(CommandLineTest, LabelsAndTheReferenceInEveryOutput) {
  const RunResult blocks = Velk({"--label", "3D.txt=Yagi", "3D.txt", "beam.txt"});
  ASSERT_EQ(blocks.Status, 0) << blocks.Err;
  EXPECT_EQ(SplitLf(blocks.Out)[0], "==> Yagi <==");
  EXPECT_EQ(SplitLf(blocks.Out)[24], "==> beam.txt <==");

  const std::vector<std::string> options = {"--label", "3D.txt=Yagi", "--reference", "beam.txt", "--receiver", "50",
                                            "3D.txt", "beam.txt"};
  const auto with = [&options](std::vector<std::string> before) {
    before.insert(before.end(), options.begin(), options.end());
    return before;
  };
  const RunResult csv = Velk(with({"--format", "csv"}));
  ASSERT_EQ(csv.Status, 0) << csv.Err;
  const std::vector<std::string> csvLines = SplitLf(csv.Out);
  EXPECT_EQ(csvLines[0], "table,label,elevation_deg,average_gain,max_gain_dBi,pattern_K,loss_K,total_K,gt_dBK,"
                         "system_K,system_gt_dBK,gt_vs_reference_dB,system_gt_vs_reference_dB");
  const RunResult json = Velk(with({"--format", "json"}));
  ASSERT_EQ(json.Status, 0) << json.Err;
  const nlohmann::json tables = nlohmann::json::parse(json.Out);
  EXPECT_EQ(tables[0]["table"], "3D.txt");
  EXPECT_EQ(tables[0]["label"], "Yagi");
  EXPECT_FALSE(tables[1].contains("label"));
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(tables[t]["integration"], "screen");
    for (int i = 0; i < 19; ++i) {
      const std::vector<std::string> row = CsvFields(csvLines[1 + 19 * t + i]);
      const auto value = [&row](int field) { return std::strtold(row[field].c_str(), nullptr); };
      const std::vector<std::string> reference = CsvFields(csvLines[1 + 19 + i]);
      EXPECT_EQ(value(11), value(8) - std::strtold(reference[8].c_str(), nullptr)) << t << " " << i;
      EXPECT_EQ(value(12), value(10) - std::strtold(reference[10].c_str(), nullptr)) << t << " " << i;
      EXPECT_EQ(tables[t]["rows"][i]["gt_vs_reference_dB"].get<double>(), static_cast<double>(value(11)));
      EXPECT_EQ(tables[t]["rows"][i]["system_gt_vs_reference_dB"].get<double>(), static_cast<double>(value(12)));
    }
  }
  const RunResult compare = Velk(with({"--compare", "--at", "45"}));
  ASSERT_EQ(compare.Status, 0) << compare.Err;
  const std::vector<std::string> compareLines = SplitLf(compare.Out);
  ASSERT_EQ(compareLines.size(), 4u);
  EXPECT_EQ(compareLines[0], "sky 200 K, earth 1000 K; receiver 50.0 K, line loss 0 dB; integration: screen");
  EXPECT_EQ(Tokens(compareLines[1]).back(), "dB");
  EXPECT_EQ(Tokens(compareLines[1])[Tokens(compareLines[1]).size() - 4], "G/T_vs_ref_45");
  EXPECT_EQ(Tokens(compareLines[2])[0], "Yagi");
  EXPECT_EQ(Tokens(compareLines[3]).back(), "0.00");
}

// A reference that was refused is said once, as every refused table is;
// the others are written as if no reference had been given.
TEST_F(CommandLineTest, ARefusedReferenceLeavesTheOthersWithoutDifferences) {
  struct Case {
    std::vector<std::string> Format;
  } const cases[] = {{{"--compare", "--by-elevation"}}, {{"--compare"}}, {{"--format", "csv"}}, {{"--format", "json"}}};
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.Format;
    arguments.insert(arguments.end(), {"--reference", "missing.txt", "3D.txt", "missing.txt"});
    const RunResult run = Velk(arguments);
    EXPECT_EQ(run.Status, 1) << c.Format[0];
    EXPECT_EQ(run.Err, "velk: missing.txt: No such file or directory\n");
    arguments.erase(arguments.end() - 4, arguments.end() - 2);
    const RunResult alone = Velk(arguments);
    EXPECT_EQ(run.Out, alone.Out) << c.Format[0];
    EXPECT_EQ(run.Out.find("reference"), std::string::npos) << c.Format[0];
  }
}

// The flat table with sky and earth at 290 K has a total temperature of
// 290 K in every row and a maximum gain of exactly 1. Behind 3 dB of feed
// line (L = 10^0.3 = 1.99526231) and a receiver of 0 dB noise figure:
// Tsys = 290 + 0.99526231 * 290 = 578.626 K and G/T = -10 log10(578.626) =
// -27.62 dB/K; with a 100 K receiver and no line, 390.0 K and -25.91 dB/K.
TEST_F(CommandLineTest, SystemTemperatureOfAWorkedCase) {
  struct Case {
    std::vector<std::string> Options;
    std::string Columns;  // after the screen's own, on every row
  };
  const Case cases[] = {
      {{"--line-loss", "3", "--noise-figure", "0"}, "    578.6 K   -27.62 dB/K"},
      {{"--receiver", "100"}, "    390.0 K   -25.91 dB/K"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--sky", "290", "--earth", "290"};
    arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
    arguments.push_back("flat.txt");
    const RunResult run = Velk(arguments);
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> lines = SplitLf(run.Out);
    ASSERT_EQ(lines.size(), 22u);
    const std::vector<std::string> screen = ScreenRows("flat.txt", "290", "290");
    EXPECT_EQ(lines[2], screen[2] + "      system    sys G/T");
    for (int i = 0; i < 19; ++i) EXPECT_EQ(lines[3 + i], screen[3 + i] + c.Columns) << i;
  }
}

TEST_F(CommandLineTest, UsageErrorsNameTheirOption) {
  WriteText(directory_ / "flat.profile", "-90 290\n90 290\n");
  WriteText(directory_ / "falling.profile", "-90 290\n20 100\n10 100\n90 3\n");
  WriteText(directory_ / "hot.profile", "-90 290\n0 1e300\n90 3\n");
  WriteText(directory_ / "garbage.profile", "garbage\n" + std::string(100000, 'x'));
  struct Case {
    std::vector<std::string> Arguments;
    std::string Message;
  };
  const Case cases[] = {
      {{"--frobnicate", "3D.txt"}, "velk: --frobnicate: unknown option\n"},
      {{"--sky", "0", "3D.txt"}, "velk: --sky: 0 K is not above 0 and below 10000\n"},
      {{"--earth", "10000", "3D.txt"}, "velk: --earth: 10000 K is not above 0 and below 10000\n"},
      {{"--sky", "warm", "3D.txt"}, "velk: --sky: \"warm\" is not a number\n"},
      {{"--format", "xml", "3D.txt"}, "velk: --format: \"xml\" is not text, csv or json\n"},
      {{"--compare", "--at", "0,31", "3D.txt"},
       "velk: --at: \"31\" is not one of 0, 5, ..., 90 (any elevation from 0 to 90 with --integration refined)\n"},
      {{"--at", "30", "3D.txt"}, "velk: --at: needs --compare\n"},
      {{"--receiver", "50", "--noise-figure", "1", "3D.txt"}, "velk: --receiver: cannot be given with --noise-figure\n"},
      {{"--line-loss", "-1", "3D.txt"}, "velk: --line-loss: -1 dB is not from 0 to 30\n"},
      {{"--jobs", "0", "3D.txt"}, "velk: --jobs: \"0\" is not a whole number of 1 or more\n"},
      {{"--compare"}, "velk: --compare: needs at least one TABLE\n"},
      {{"--sky", "100"}, "velk: --sky: needs at least one TABLE\n"},
      {{"3D.txt", "--sky"}, "velk: --sky: needs a value\n"},
      {{"--sky-profile", "flat.profile", "--sky", "50", "3D.txt"}, "velk: --sky-profile: cannot be given with --sky\n"},
      {{"--sky-profile", "flat.profile", "--earth", "50", "3D.txt"},
       "velk: --sky-profile: cannot be given with --earth\n"},
      {{"--sky-profile", "flat.profile", "--atmosphere", "10", "3D.txt"},
       "velk: --sky-profile: cannot be given with --atmosphere\n"},
      {{"--sky-profile", "falling.profile", "3D.txt"},
       "velk: --sky-profile: falling.profile: line 3: elevation 10 does not rise above 20 on line 2\n"},
      {{"--sky-profile", "none.profile", "3D.txt"}, "velk: --sky-profile: none.profile: No such file or directory\n"},
      {{"--sky-profile", "hot.profile", "3D.txt"},
       "velk: --sky-profile: hot.profile: line 2: temperature 1e300 K is not below 10000 K\n"},
      {{"--sky-profile", "garbage.profile", "3D.txt"},
       "velk: --sky-profile: garbage.profile: line 1: expected two numbers, ELEVATION KELVIN, found 1\n"},
      {{"--atmosphere", "2", "3D.txt"},
       "velk: --atmosphere: the zenith brightness 2 K does not lie between the cosmic background, 2.725 K, and the "
       "mean radiating temperature of the atmosphere, 275 K\n"},
      {{"--atmosphere", "10", "--sky", "50", "3D.txt"}, "velk: --atmosphere: cannot be given with --sky\n"},
      {{"-", "3D.txt", "-"}, "velk: -: given twice; standard input can be read only once\n"},
      {{"--frequency", "0.5", "3D.txt"}, "velk: --frequency: 0.5 MHz is not from 1 MHz to 100 GHz\n"},
      {{"--frequency", "144", "--frequency", "145", "3D.txt"}, "velk: --frequency: given twice\n"},
      {{"--step", "4", "3D.txt"}, "velk: --step: \"4\" is not 1, 2 or 3\n"},
      {{"--by-elevation", "3D.txt"}, "velk: --by-elevation: needs --compare\n"},
      {{"--compare", "--by-elevation", "--show", "system", "3D.txt"},
       "velk: --show: system needs --receiver, --noise-figure or --line-loss\n"},
      {{"--label", "beam.txt=Beam", "3D.txt"}, "velk: --label: \"beam.txt=Beam\" is not TABLE=TEXT for a TABLE given\n"},
      {{"--reference", "beam.txt", "3D.txt"}, "velk: --reference: \"beam.txt\" is not a TABLE given\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = Velk(c.Arguments);
    EXPECT_EQ(run.Status, 2) << c.Message;
    EXPECT_EQ(run.Err, c.Message);
    EXPECT_EQ(run.Out, "") << c.Message;
  }
}

// The faults of the command line as a process: an empty value after "=",
// results that are not finite, an output that cannot be written; each with
// its status and its one line, and nothing written that was not named.
TEST_F(CommandLineTest, FaultsOfTheCommandLine) {
  // A boresight of 99999 dBi: 10^9999.9 is beyond the extended range.
  TableLayout huge = WithStep(3);
  huge.Gain = [](int e, int a) { return e == 0 && a == 0 ? 99999.0 : 0.0; };
  WriteLines(directory_ / "huge.txt", TableLines(huge));
  const std::string table = ReadText(directory_ / "3D.txt");
  const std::string flatCsv = Velk({"--format", "csv", "flat.txt"}).Out;
  struct Case {
    std::vector<std::string> Arguments;  // after the program's name; "velk" runs it under sh
    int Status;
    std::string Out;
    std::string Err;
  };
  const Case cases[] = {
      // The empty value is not the next argument, which stays a table.
      {{"--svg=", "3D.txt", "dipole.txt"}, 2, "", "velk: --svg: needs a file name\n"},
      {{"--svg=", "--compare", "x"}, 2, "", "velk: --svg: needs a file name\n"},
      {{"--sky=", "3D.txt"}, 2, "", "velk: --sky: \"\" is not a number\n"},
      {{"--sky-profile=", "3D.txt"}, 2, "", "velk: --sky-profile: needs a file name\n"},
      {{"--sky", "5", "--sky", "6", "3D.txt"}, 2, "", "velk: --sky: given twice\n"},
      {{"--sky 5", "3D.txt"}, 2, "", "velk: --sky 5: unknown option\n"},
      {{"--compare", "--at", "30,30", "3D.txt"}, 2, "", "velk: --at: \"30\" given twice\n"},
      {{"--jobs", "$10", "3D.txt"}, 2, "", "velk: --jobs: \"$10\" is not a whole number of 1 or more\n"},
      {{"--atmosphere", "2.7249999", "3D.txt"}, 2, "",
       "velk: --atmosphere: the zenith brightness 2.7249999 K does not lie between the cosmic background, 2.725 K, "
       "and the mean radiating temperature of the atmosphere, 275 K\n"},
      // Not finite is refused as a fault of the table; the others are written.
      {{"--format", "csv", "huge.txt", "flat.txt"}, 1, flatCsv,
       "velk: huge.txt: the results are not finite numbers: a gain or a temperature is out of range\n"},
      {{"sh", "-c", "exec \"$0\" --help >/dev/full", kVelk}, 1, "", "velk: standard output: cannot be written\n"},
      {{"sh", "-c", "exec \"$0\" --version >&-", kVelk}, 1, "", "velk: standard output: cannot be written\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = c.Arguments[0] == "sh" ? RunIn(directory_, c.Arguments) : Velk(c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << c.Err;
    EXPECT_EQ(run.Err, c.Err);
    EXPECT_EQ(run.Out, c.Out) << c.Err;
    EXPECT_EQ(ReadText(directory_ / "3D.txt"), table) << c.Err;
    EXPECT_EQ(Listing(directory_), (std::set<std::string>{"3D.txt", "beam.txt", "dipole.txt", "flat.txt", "huge.txt"}))
        << c.Err;
  }
}

// CSV and JSON hold the extended values: read back and rounded as the screen
// rounds, every one gives the screen's digits, a value that lies on a
// rounding half-way point of its double among them (2.7 on the screen, 2.75
// as a double); and a value no double holds is written as it is.
TEST_F(CommandLineTest, CsvAndJsonHoldTheExtendedValues) {
  TableLayout minusOne = WithStep(3);
  minusOne.Gain = [](int, int) { return -1.0; };
  WriteLines(directory_ / "minus.txt", TableLines(minusOne));
  struct Case {
    std::string Table, Sky, Earth;
  };
  const Case cases[] = {{"minus.txt", ".5", "5"}, {"3D.txt", "200", "1000"}, {"beam.txt", "7.25", "333.3"}};
  for (const Case& c : cases) {
    const RunResult run = Velk({"--format", "csv", "--sky", c.Sky, "--earth", c.Earth, c.Table});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> lines = SplitLf(run.Out);
    ASSERT_EQ(lines.size(), 20u);
    const std::vector<std::string> screen = ScreenRows(c.Table, c.Sky, c.Earth);
    for (int i = 0; i < 19; ++i) {
      const std::vector<std::string> f = CsvFields(lines[1 + i]);
      ASSERT_EQ(f.size(), 8u);
      const std::string& row = screen[3 + i];
      EXPECT_EQ(kAverageGainField.Of(screen[0]), AsTheScreen(f[2], kAverageGainField)) << c.Table;
      EXPECT_EQ(kMaxGainDecibelsField.Of(screen[0]), AsTheScreen(f[3], kMaxGainDecibelsField)) << c.Table;
      EXPECT_EQ(kPatternField.Of(row), AsTheScreen(f[4], kPatternField)) << c.Table << " " << i;
      EXPECT_EQ(kLossField.Of(row), AsTheScreen(f[5], kLossField)) << c.Table << " " << i;
      EXPECT_EQ(kTotalField.Of(row), AsTheScreen(f[6], kTotalField)) << c.Table << " " << i;
      EXPECT_EQ(kGainOverTemperatureField.Of(row), AsTheScreen(f[7], kGainOverTemperatureField)) << c.Table << " " << i;
    }
  }
  // The case that once came out as 2.75: the screen's 2.7 K, in every row.
  EXPECT_EQ(kPatternField.Of(ScreenRows("minus.txt", ".5", "5")[3]), "      2.7");
  const RunResult json = Velk({"--format", "json", "--sky", "1e-4940", "flat.txt"});
  ASSERT_EQ(json.Status, 0) << json.Err;
  EXPECT_NE(json.Out.find("\n    \"sky_K\": 1e-4940,\n"), std::string::npos) << json.Out.substr(0, 200);
}

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  const RunResult help = Velk({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Err, "");
  EXPECT_EQ(help.Out.rfind("usage: velk [OPTIONS] TABLE...", 0), 0u);
  // The options and every model's formula: more than the one screen of 24
  // lines it once was, since the skies, the comparisons and the integrations
  // came, but no more than 40, and no line wider than 80.
  EXPECT_LE(SplitLf(help.Out).size(), 40u);
  for (const std::string& line : SplitLf(help.Out)) EXPECT_LE(line.size(), 80u) << line;
  const RunResult version = Velk({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "velk 1.2\n");
}

// The refused tables each say why on standard error, in argument order; the
// others are written as if they were alone.
TEST_F(CommandLineTest, RefusedTablesAmongGoodOnes) {
  std::vector<std::string> cut = TableLines(WithStep(2));
  cut.resize(RowLine(WithStep(2), -86, 0));
  WriteLines(directory_ / "cut.txt", cut);
  std::vector<std::string> junk = TableLines(WithStep(2));
  junk[RowLine(WithStep(2), 0, 4)] = "   4  1  2  x.y";
  WriteLines(directory_ / "junk.txt", junk);
  std::filesystem::create_directory(directory_ / "folder");
  TableLayout elsewhere = WithStep(3);
  elsewhere.Gain = [](int e, int a) { return e == 3 && a == 0 ? 5.0 : 0.0; };
  WriteLines(directory_ / "elsewhere.txt", TableLines(elsewhere));

  const RunResult run =
      Velk({"--format", "csv", "cut.txt", "beam.txt", "junk.txt", "folder", "elsewhere.txt", "flat.txt"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "velk: cut.txt: Error at elevation = -86,  azimuth = 0\n"
                     "velk: junk.txt: Error in line " + std::to_string(RowLine(WithStep(2), 0, 4) + 1) +
                         ": \"x.y\" is not a number.\n"
                         "velk: folder: is a directory\n"
                         "velk: elsewhere.txt: Error:  the maximum gain did not occur at elevation = 0 and "
                         "azimuth = 0.\n");
  const RunResult good = Velk({"--format", "csv", "beam.txt", "flat.txt"});
  EXPECT_EQ(run.Out, good.Out);
}

// Names and tokens are written to standard error with their control
// characters escaped, so that a file cannot drive the terminal.
TEST_F(CommandLineTest, ControlCharactersInMessagesAreEscaped) {
  std::vector<std::string> lines = TableLines(WithStep(3));
  lines[RowLine(WithStep(3), 0, 3)] = "   3  1  2  \x7f\x9b" "2J";
  WriteLines(directory_ / "esc.txt", lines);
  const RunResult run = Velk({"esc.txt", "no\x1b[2Jsuch"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "velk: esc.txt: Error in line " + std::to_string(RowLine(WithStep(3), 0, 3) + 1) +
                         ": \"\\x7F\\x9B2J\" is not a number.\n"
                         "velk: no\\x1B[2Jsuch: No such file or directory\n");
}

// Names reach standard output as standard error writes them, in the
// blocks' headings, the comparison and the profile's line, so that no name
// can drive the terminal or break a block; the comparison lines them up by
// the columns they take on a terminal; JSON keeps every name apart, writing
// the bytes that are no UTF-8 as \xNN; and the chart stays XML that
// renders.
TEST_F(CommandLineTest, NamesInEveryOutput) {
  struct Case {
    const char* Label;
    std::string Name;
    std::string Shown;  // on standard output
    size_t Columns;     // that Shown takes on a terminal
    std::string Json;
  } const cases[] = {
      {"plain", "flat.txt", "flat.txt", 8, "flat.txt"},
      {"an escape sequence", "a\x1b[2Jb", "a\\x1B[2Jb", 9, "a\x1b[2Jb"},
      {"a line end", "two\nlines", "two\\x0Alines", 12, "two\nlines"},
      {"C1 CSI in UTF-8", "c\xc2\x9b" "2J", "c\\xC2\\x9B2J", 11, "c\xc2\x9b" "2J"},
      {"a Latin-1 byte", "t\xe4" "ble", "t\\xE4ble", 8, "t\\xE4ble"},
      {"another Latin-1 byte", "t\xe5" "ble", "t\\xE5ble", 8, "t\\xE5ble"},
      {"a backslash that reads as an escape", "t\\xE4ble", "t\\xE4ble", 8, "t\\x5CxE4ble"},
      {"U+FFFE", "n\xef\xbf\xbe", "n\xef\xbf\xbe", 2, "n\xef\xbf\xbe"},
      {"U+FFFF", "n\xef\xbf\xbf", "n\xef\xbf\xbf", 2, "n\xef\xbf\xbf"},
      {"a control XML does not allow", "x\x01y", "x\\x01y", 6, "x\x01y"},
      {"kanji, two columns each", "\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac", 4,
       "\xe6\x97\xa5\xe6\x9c\xac"},
      {"a combining mark, none", "e\xcc\x81t\xc3\xa9", "e\xcc\x81t\xc3\xa9", 3, "e\xcc\x81t\xc3\xa9"},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) {
    if (c.Name != "flat.txt") std::filesystem::copy_file(directory_ / "flat.txt", directory_ / c.Name);
    names.push_back(c.Name);
  }

  const RunResult text = Velk(names);
  ASSERT_EQ(text.Status, 0) << text.Err;
  const std::vector<std::string> lines = SplitLf(text.Out);
  ASSERT_EQ(lines.size(), 24u * std::size(cases));  // no name breaks its block
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(lines[24 * i], "==> " + cases[i].Shown + " <==") << cases[i].Label;
  }

  const RunResult compare = Velk([&] {
    std::vector<std::string> arguments = {"--compare"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    return arguments;
  }());
  ASSERT_EQ(compare.Status, 0) << compare.Err;
  const std::vector<std::string> rows = SplitLf(compare.Out);
  ASSERT_EQ(rows.size(), 2 + std::size(cases));
  size_t nameColumns = 5;  // "table"
  for (const Case& c : cases) nameColumns = std::max(nameColumns, c.Columns);
  const std::string firstValue = SplitLf(Velk({"--compare", "flat.txt"}).Out)[2].substr(8);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(rows[2 + i], cases[i].Shown + std::string(nameColumns - cases[i].Columns, ' ') + firstValue)
        << cases[i].Label;
  }

  for (const std::string& out : {text.Out, compare.Out}) {
    for (const unsigned char byte : out) EXPECT_TRUE(byte >= 0x20 || byte == '\n') << int(byte);
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);
  }

  const RunResult json = Velk([&] {
    std::vector<std::string> arguments = {"--format", "json", "--svg", "chart.svg"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    return arguments;
  }());
  ASSERT_EQ(json.Status, 0) << json.Err;
  const nlohmann::json tables = nlohmann::json::parse(json.Out);
  ASSERT_EQ(tables.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(tables[i]["table"], cases[i].Json) << cases[i].Label;
  const RunResult xml = RunIn(directory_, {"xmllint", "--noout", "chart.svg"});
  EXPECT_EQ(xml.Status, 0) << xml.Err;
  const RunResult render = RunIn(directory_, {"rsvg-convert", "-o", "chart.png", "chart.svg"});
  EXPECT_EQ(render.Status, 0) << render.Err;

  WriteText(directory_ / "p\x1b]0;title\x07\n.profile", "-90 290\n90 290\n");
  const RunResult profile = Velk({"--sky-profile", "p\x1b]0;title\x07\n.profile", "flat.txt"});
  ASSERT_EQ(profile.Status, 0) << profile.Err;
  EXPECT_EQ(SplitLf(profile.Out)[0], "brightness: the profile p\\x1B]0;title\\x07\\x0A.profile");
}

TEST_F(CommandLineTest, ManyTablesKeepTheirOrderWhateverTheJobs) {
  std::vector<std::string> arguments = {"--compare", "--format", "csv"};
  for (int n = 0; n < 12; ++n) arguments.push_back(n % 3 == 0 ? "3D.txt" : (n % 3 == 1 ? "beam.txt" : "flat.txt"));
  arguments.push_back("--jobs");
  arguments.push_back("1");
  const RunResult one = Velk(arguments);
  ASSERT_EQ(one.Status, 0) << one.Err;
  arguments.back() = "7";
  const RunResult seven = Velk(arguments);
  EXPECT_EQ(seven.Out, one.Out);
  EXPECT_EQ(seven.Err, "");  // no progress count into a file
  EXPECT_EQ(SplitLf(one.Out).size(), 13u);
}

// A profile of one temperature everywhere gives that temperature in every
// row, whatever the pattern; the text block and the JSON name the profile,
// and every output takes it.
TEST_F(CommandLineTest, ABrightnessProfileInEveryOutput) {
  WriteText(directory_ / "warm.profile", "# 290 K everywhere\n-90 290\n\n0 290   # the horizon\n90 290\n");
  const RunResult text = Velk({"--sky-profile", "warm.profile", "beam.txt", "flat.txt"});
  ASSERT_EQ(text.Status, 0) << text.Err;
  const std::vector<std::string> lines = SplitLf(text.Out);
  ASSERT_EQ(lines.size(), 2u * 25);
  for (int block = 0; block < 2; ++block) {
    EXPECT_EQ(lines[25 * block + 1], "brightness: the profile warm.profile");
    for (int i = 0; i < 19; ++i) EXPECT_EQ(kPatternField.Of(lines[25 * block + 5 + i]), "    290.0") << block << " " << i;
  }
  const nlohmann::json json = nlohmann::json::parse(Velk({"--sky-profile", "warm.profile", "--format", "json",
                                                          "beam.txt"}).Out);
  EXPECT_EQ(json[0]["sky"], nlohmann::json({{"profile", "warm.profile"}}));
  EXPECT_FALSE(json[0].contains("sky_K"));
  for (const auto& row : json[0]["rows"]) EXPECT_EQ(AsTheScreen(row["pattern_K"].dump(), kPatternField), "    290.0");
  const RunResult compare = Velk({"--sky-profile", "warm.profile", "--compare", "--format", "csv", "--svg",
                                  "chart.svg", "--receiver", "10", "beam.txt"});
  ASSERT_EQ(compare.Status, 0) << compare.Err;
  EXPECT_EQ(SplitLf(compare.Out).size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(directory_ / "chart.svg"));
}

// The atmosphere over its earth: its zenith brightness in the JSON, and a
// sky that grows from the zenith down to the horizon.
TEST_F(CommandLineTest, AnAtmosphereInPlaceOfTheUniformSky) {
  const RunResult run = Velk({"--atmosphere", "10", "--earth", "290", "--format", "json", "3D.txt"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const nlohmann::json table = nlohmann::json::parse(run.Out)[0];
  EXPECT_EQ(table["sky"], nlohmann::json({{"atmosphere_zenith_K", 10.0}, {"background_K", 2.725}, {"earth_K", 290.0}}));
  // The Yagi looks at ever less atmosphere as it is raised.
  for (int i = 1; i < 19; ++i)
    EXPECT_LT(table["rows"][i]["pattern_K"].get<double>(), table["rows"][i - 1]["pattern_K"].get<double>()) << i;
  const RunResult text = Velk({"--atmosphere", "10", "--earth", "290", "3D.txt"});
  EXPECT_EQ(SplitLf(text.Out)[0], "brightness: an atmosphere of zenith brightness 10.000 K over an earth of 290.0 K");
}

// The galaxy scaled from 408 MHz is the uniform sky of the temperature it
// gives, to the bit: its JSON's sky_K, given back as --sky, gives the same
// rows. Behind an atmosphere it is the background.
TEST_F(CommandLineTest, TheSkyScaledFrom408MegahertzIsTheUniformSkyOfItsTemperature) {
  const RunResult scaled =
      Velk({"--sky-408", "20", "--frequency", "144", "--earth", "290", "--format", "json", "3D.txt"});
  ASSERT_EQ(scaled.Status, 0) << scaled.Err;
  std::smatch sky;
  ASSERT_TRUE(std::regex_search(scaled.Out, sky, std::regex("\"sky_K\": ([0-9.e+-]+)")));
  const nlohmann::json table = nlohmann::json::parse(scaled.Out)[0];
  EXPECT_NEAR(table["sky"]["sky_K"].get<double>(), 17.275 * std::pow(408.0 / 144.0, 2.55) + 2.725, 1e-9);
  EXPECT_EQ(table["sky"]["frequency_MHz"], 144.0);
  const RunResult uniform = Velk({"--sky", sky[1].str(), "--earth", "290", "--format", "json", "3D.txt"});
  ASSERT_EQ(uniform.Status, 0) << uniform.Err;
  EXPECT_EQ(table["rows"], nlohmann::json::parse(uniform.Out)[0]["rows"]);

  const RunResult behind = Velk({"--sky-408", "20", "--frequency", "144", "--atmosphere", "250", "--format", "json",
                                 "3D.txt"});
  ASSERT_EQ(behind.Status, 0) << behind.Err;
  EXPECT_EQ(nlohmann::json::parse(behind.Out)[0]["sky"]["background_K"], table["sky"]["sky_K"]);
  const RunResult refused = Velk({"--sky-408", "20", "3D.txt"});
  EXPECT_EQ(refused.Status, 2);
  EXPECT_EQ(refused.Err, "velk: --sky-408: needs --frequency\n");
}

// On a terminal the count of tables done is shown on standard error as the
// run goes and rubbed out at the end, so that only the output stays.
TEST_F(CommandLineTest, AProgressCountOnATerminalOnly) {
  e2e::SessionOptions options;
  options.WorkingDirectory = directory_.string();
  options.Arguments = {"--compare", "--jobs", "2", "3D.txt", "beam.txt", "flat.txt"};
  e2e::PtySession session(options);
  const std::optional<int> status = session.WaitExit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_NE(session.Output().find("3/3 tables"), std::string::npos) << session.Output();
  const RunResult piped = Velk(options.Arguments);
  std::string shown;
  for (int row = 1; row <= 5; ++row) shown += session.RowText(row) + "\n";
  EXPECT_EQ(shown, piped.Out);
  EXPECT_EQ(session.RowText(6), "");
}

// The chart is well-formed XML, renders, names every table in its legend, and
// plots the computed values: each line's data-values are the CSV's, and its
// points lie where the chart's axis puts them.
TEST_F(CommandLineTest, TheChartPlotsTheComputedValues) {
  const RunResult run = Velk({"--svg", "chart.svg", "--noise-figure", "0.5", "--format", "csv", "--label",
                              "beam.txt=Beam <3 & co", "3D.txt", "beam.txt", "missing.txt"});
  EXPECT_EQ(run.Status, 1);
  ASSERT_TRUE(std::filesystem::exists(directory_ / "chart.svg")) << run.Err;
  EXPECT_EQ(RunIn(directory_, {"xmllint", "--noout", "chart.svg"}).Status, 0);
  const RunResult render = RunIn(directory_, {"rsvg-convert", "-o", "chart.png", "chart.svg"});
  EXPECT_EQ(render.Status, 0) << render.Err;
  EXPECT_GT(std::filesystem::file_size(directory_ / "chart.png"), 1000u);

  // The CSV's total temperature and system G/T of each table, in row order.
  std::map<std::string, std::vector<std::string>> total, gainOverTemperature;
  const std::vector<std::string> csvLines = SplitLf(run.Out);
  const std::vector<std::string> heading = CsvFields(csvLines[0]);
  const auto column = [&heading](const char* name) {
    return std::find(heading.begin(), heading.end(), name) - heading.begin();
  };
  for (size_t l = 1; l < csvLines.size(); ++l) {
    const std::vector<std::string> f = CsvFields(csvLines[l]);
    total[f[0]].push_back(f[column("total_K")]);
    gainOverTemperature[f[0]].push_back(f[column("system_gt_dBK")]);
  }
  const std::string svg = ReadText(directory_ / "chart.svg");
  const auto attribute = [](const std::string& element, const std::string& name) {
    const size_t at = element.find(" " + name + "=\"");
    if (at == std::string::npos) return std::string();
    const size_t start = at + name.size() + 3;
    return element.substr(start, element.find('"', start) - start);
  };
  int charts = 0;
  for (size_t g = svg.find("<g class=\"chart\""); g != std::string::npos; g = svg.find("<g class=\"chart\"", g + 1)) {
    const std::string chart = svg.substr(g, svg.find("</g>", g) - g);
    const std::string head = chart.substr(0, chart.find('>'));
    const double low = std::stod(attribute(head, "data-y-min"));
    const double high = std::stod(attribute(head, "data-y-max"));
    const double left = std::stod(attribute(head, "data-left"));
    const double top = std::stod(attribute(head, "data-top"));
    const double width = std::stod(attribute(head, "data-width"));
    const double height = std::stod(attribute(head, "data-height"));
    const auto& expected = charts == 0 ? total : gainOverTemperature;
    int lines = 0;
    for (size_t p = chart.find("<polyline"); p != std::string::npos; p = chart.find("<polyline", p + 1), ++lines) {
      const std::string line = chart.substr(p, chart.find("/>", p) - p);
      const std::string table = attribute(line, "data-table");
      ASSERT_TRUE(expected.count(table)) << table;
      EXPECT_EQ(Tokens(attribute(line, "data-values")), expected.at(table)) << table;
      std::vector<std::string> points = Tokens(attribute(line, "points"));
      ASSERT_EQ(points.size(), 19u);
      for (int i = 0; i < 19; ++i) {
        const std::string& point = points[i];
        const double x = std::stod(point.substr(0, point.find(',')));
        const double y = std::stod(point.substr(point.find(',') + 1));
        EXPECT_NEAR(x, left + width * (5 * i) / 90.0, 0.006) << table << " " << i;
        EXPECT_NEAR(y, top + height * (high - std::stod(expected.at(table)[i])) / (high - low), 0.006)
            << table << " " << i;
      }
    }
    EXPECT_EQ(lines, 2);
    ++charts;
  }
  EXPECT_EQ(charts, 2);
  EXPECT_NE(svg.find(">System G/T (dB/K)</text>"), std::string::npos);
  for (const char* table : {">3D.txt</text>", ">Beam &lt;3 &amp; co</text>"})
    EXPECT_NE(svg.find(table), std::string::npos) << table;
  // The settings under which the chart was made, above both charts: Trx =
  // 290 (10^0.05 - 1) = 35.385 K.
  EXPECT_NE(svg.find(">sky 200 K, earth 1000 K; receiver 35.4 K, line loss 0 dB; integration: screen</text>"),
            std::string::npos);
}

// A chart that cannot be written leaves nothing behind and says why.
TEST_F(CommandLineTest, AChartThatCannotBeWrittenLeavesNothing) {
  std::filesystem::create_directory(directory_ / "charts");
  const RunResult run = Velk({"--svg", "charts", "3D.txt"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "velk: charts: Is a directory\n");
  EXPECT_EQ(Listing(directory_), (std::set<std::string>{"3D.txt", "beam.txt", "charts", "dipole.txt", "flat.txt"}));
}

// What a folder holds, entry by entry: the type, the mode, a regular file's
// bytes and a link's target, so that a run that must write nothing is seen
// to have changed nothing.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    struct stat info;
    if (lstat(entry.path().c_str(), &info) != 0) continue;
    std::string facts = std::to_string(info.st_mode) + " " + std::to_string(info.st_ino);
    if (S_ISREG(info.st_mode)) facts += " " + ReadText(entry.path());
    if (S_ISLNK(info.st_mode)) facts += " -> " + std::filesystem::read_symlink(entry.path()).string();
    entries[entry.path().filename().string()] = facts;
  }
  return entries;
}

// The chart replaces only a regular file the user may write that is none of
// the run's inputs, and only when the run computed a table: anything else is
// one line, status 1, and the folder as it was.
TEST_F(CommandLineTest, TheChartReplacesNothingTheUserDidNotNameAsARegularOutput) {
  namespace fs = std::filesystem;
  const std::string kChart = "<svg>an older chart</svg>\n";
  struct Case {
    const char* Name;
    std::function<void(const fs::path&)> SetUp;
    std::vector<std::string> Arguments;
    std::string Message;
  } const cases[] = {
      {"the chart named as the table", nullptr, {"--svg", "3D.txt", "3D.txt"},
       "velk: 3D.txt: is an input of this run; name another file for the chart"},
      {"the chart named as a table by another name", nullptr, {"--svg", "./3D.txt", "beam.txt", "3D.txt"},
       "velk: ./3D.txt: is an input of this run; name another file for the chart"},
      {"the chart a hard link to a table", [](const fs::path& f) { fs::create_hard_link(f / "beam.txt", f / "b.svg"); },
       {"--svg", "b.svg", "beam.txt"}, "velk: b.svg: is an input of this run; name another file for the chart"},
      {"the chart named as the profile",
       [](const fs::path& f) { WriteText(f / "warm.profile", "-90 290\n90 290\n"); },
       {"--sky-profile", "warm.profile", "--svg", "warm.profile", "beam.txt"},
       "velk: warm.profile: is an input of this run; name another file for the chart"},
      {"a symbolic link to a chart",
       [&](const fs::path& f) {
         WriteText(f / "old.svg", kChart);
         fs::create_symlink("old.svg", f / "chart.svg");
       },
       {"--svg", "chart.svg", "beam.txt"}, "velk: chart.svg: is a symbolic link; name the file itself, or another file"},
      {"a symbolic link to a folder",
       [](const fs::path& f) {
         fs::create_directory(f / "charts");
         fs::create_symlink("charts", f / "chart.svg");
       },
       {"--svg", "chart.svg", "beam.txt"}, "velk: chart.svg: is a symbolic link; name the file itself, or another file"},
      {"a dangling symbolic link", [](const fs::path& f) { fs::create_symlink("nothing.svg", f / "chart.svg"); },
       {"--svg", "chart.svg", "beam.txt"}, "velk: chart.svg: is a symbolic link; name the file itself, or another file"},
      {"a FIFO", [](const fs::path& f) { MakeFifo(f / "chart.svg"); },
       {"--svg", "chart.svg", "beam.txt"}, "velk: chart.svg: is a FIFO, not a regular file"},
      {"a socket", [](const fs::path& f) { MakeSocket(f / "chart.svg"); }, {"--svg", "chart.svg", "beam.txt"},
       "velk: chart.svg: is a socket, not a regular file"},
      {"a device that is not standard output", nullptr, {"--svg", "/dev/null", "beam.txt"},
       "velk: /dev/null: is a character device, not a regular file"},
      {"a read-only chart",
       [&](const fs::path& f) {
         WriteText(f / "chart.svg", kChart);
         fs::permissions(f / "chart.svg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       {"--svg", "chart.svg", "beam.txt"}, "velk: chart.svg: is read-only; make it writable or name another file"},
      {"a run that computed no table", [&](const fs::path& f) { WriteText(f / "chart.svg", kChart); },
       {"--svg", "chart.svg", "missing.txt", "charts"}, "velk: missing.txt: No such file or directory\n"
                                                        "velk: charts: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.SetUp) c.SetUp(directory_);
    const std::map<std::string, std::string> before = Snapshot(directory_);
    const RunResult run = Velk(c.Arguments);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, c.Message + "\n");
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(Snapshot(directory_) == before) << "the folder changed";
    for (const char* made : {"chart.svg", "old.svg", "charts", "b.svg", "warm.profile"}) fs::remove(directory_ / made);
  }
}

// A file-size limit that stops the chart part of the way (SIGXFSZ, which
// would end the program with its temporary beside the chart) is a failed
// write: one line, status 1, the older chart as it was and no temporary.
TEST_F(CommandLineTest, AChartCutByAFileSizeLimitLeavesTheOlderOne) {
  WriteText(directory_ / "chart.svg", "<svg>an older chart</svg>\n");
  const std::map<std::string, std::string> before = Snapshot(directory_);
  const RunResult run = RunIn(directory_, {kVelk, "--compare", "--svg", "chart.svg", "beam.txt"}, 2000);
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "velk: chart.svg: File too large\n");
  EXPECT_TRUE(Snapshot(directory_) == before) << "the folder changed";
}

// A chart replaced keeps the mode of the file it replaces; a new one gets
// the mode the umask leaves; no temporary stays beside it.
TEST_F(CommandLineTest, AReplacedChartKeepsItsMode) {
  const RunResult fresh = Velk({"--svg", "chart.svg", "beam.txt"});
  ASSERT_EQ(fresh.Status, 0) << fresh.Err;
  const std::string chart = ReadText(directory_ / "chart.svg");
  ASSERT_NE(chart.find("</svg>"), std::string::npos);
  const mode_t mask = umask(0);
  umask(mask);
  for (const unsigned mode : {0u, 0600u, 0640u, 0666u}) {
    SCOPED_TRACE(mode);
    std::filesystem::remove(directory_ / "chart.svg");
    if (mode != 0) {
      WriteText(directory_ / "chart.svg", "older");
      std::filesystem::permissions(directory_ / "chart.svg", static_cast<std::filesystem::perms>(mode));
    }
    const RunResult run = Velk({"--svg", "chart.svg", "beam.txt"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadText(directory_ / "chart.svg"), chart);
    struct stat info;
    ASSERT_EQ(stat((directory_ / "chart.svg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode != 0 ? mode : 0666 & ~mask);
    EXPECT_EQ(Listing(directory_),
              (std::set<std::string>{"3D.txt", "beam.txt", "chart.svg", "dipole.txt", "flat.txt"}));
  }
}

// "-", or a terminal or pipe named as standard output on purpose, takes the
// chart directly, after the text.
TEST_F(CommandLineTest, TheChartOnStandardOutput) {
  const RunResult file = Velk({"--svg", "chart.svg", "beam.txt"});
  ASSERT_EQ(file.Status, 0) << file.Err;
  const std::string expected = file.Out + ReadText(directory_ / "chart.svg");
  std::filesystem::remove(directory_ / "chart.svg");
  const RunResult dash = Velk({"--svg", "-", "beam.txt"});
  EXPECT_EQ(dash.Status, 0) << dash.Err;
  EXPECT_EQ(dash.Out, expected);
  for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    const RunResult piped = RunIn(directory_, {"sh", "-c", kVelk + " --svg " + name + " beam.txt | cat"});
    EXPECT_EQ(piped.Status, 0) << name << piped.Err;
    EXPECT_EQ(piped.Out, expected) << name;
  }
  EXPECT_EQ(Listing(directory_), (std::set<std::string>{"3D.txt", "beam.txt", "dipole.txt", "flat.txt"}));
}

// Under the limits of the process (threads, address space, descriptors) the
// run gives what it gives without them: no abort, no table refused for what
// a neighbour held. The limits do not apply to a sanitized build: its shadow
// memory alone is larger than the address spaces, and its check of a
// virtual call takes a pipe, which it cannot have without descriptors.
TEST_F(CommandLineTest, TheSameOutputUnderTheLimitsOfTheProcess) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "no limits for a sanitized build";
#endif
  std::vector<std::string> tables;
  for (int n = 0; n < 300; ++n) {
    const std::string name = "copy" + std::to_string(n) + ".txt";
    std::filesystem::create_hard_link(directory_ / "beam.txt", directory_ / name);
    tables.push_back(name);
  }
  std::string names;
  for (const std::string& table : tables) names += " " + table;
  const RunResult free = RunIn(directory_, {"sh", "-c", kVelk + " --jobs 1 --format csv" + names});
  ASSERT_EQ(free.Status, 0) << free.Err;
  struct Case {
    const char* Limit;
    const char* Jobs;
  } const cases[] = {
      {"ulimit -n 20", "--jobs 100"},
      {"ulimit -n 12", "--jobs 300"},
      {"ulimit -v 300000", ""},
      {"ulimit -v 800000", "--jobs 100"},
      {"ulimit -v 100000", "--jobs 300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Limit);
    const RunResult run = RunIn(directory_, {"sh", "-c", std::string(c.Limit) + " && exec " + kVelk + " " + c.Jobs +
                                                             " --format csv" + names});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_TRUE(run.Out == free.Out);
  }
}

// A profile whose points the address space cannot hold is the run's
// failure, said in one line: no abort, and not a usage error.
TEST_F(CommandLineTest, AProfileTooLargeForTheMemoryIsRefusedInOneLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "no limits for a sanitized build";
#endif
  {
    std::ofstream profile(directory_ / "large.profile");
    constexpr int kPoints = 900000;
    profile << "-90 100\n";
    for (int i = 1; i < kPoints; ++i) profile << -90.0 + 180.0 * i / kPoints << " 100\n";
    profile << "90 100\n";
  }
  const RunResult fits = RunIn(directory_, {"sh", "-c", "exec " + kVelk + " --sky-profile large.profile beam.txt"});
  EXPECT_EQ(fits.Status, 0) << fits.Err;
  const RunResult run =
      RunIn(directory_, {"sh", "-c", "ulimit -v 40000 && exec " + kVelk + " --sky-profile large.profile beam.txt"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "velk: --sky-profile: large.profile: not enough memory\n");
  EXPECT_EQ(run.Out, "");
}

// NEC-2 output read by velk: nec2c runs on the example decks, and on sweeps
// made from them by their FR card, against the tables nec2table writes of
// the same output.
class NecOutputTest : public CommandLineTest {
 protected:
  void SetUp() override {
    CommandLineTest::SetUp();
    for (const char* deck : {"yagi8.nec", "dipole.nec"}) std::filesystem::copy_file(kExamples / deck, directory_ / deck);
    // Three frequencies, 1 MHz apart.
    std::string yagi = ReadText(directory_ / "yagi8.nec");
    const std::string card = "FR 0 1 0 0 144.0 0";
    yagi.replace(yagi.find(card), card.size(), "FR 0 3 0 0 143.0 1.0");
    WriteText(directory_ / "sweep.nec", yagi);
    // Two whole-sphere patterns, at steps 2 and 3 degrees.
    std::string dipole = ReadText(directory_ / "dipole.nec");
    const std::string rp = "RP 0 91 180 1000 0 0 2 2\n";
    dipole.replace(dipole.find(rp), rp.size(), rp + "RP 0 61 120 1000 0 0 3 3\n");
    WriteText(directory_ / "steps.nec", dipole);
    for (const char* name : {"yagi8", "dipole", "sweep", "steps"}) Nec(std::string(name) + ".nec", std::string(name) + ".out");
  }

  void Nec(const std::string& deck, const std::string& output) {
    const RunResult nec = RunIn(directory_, {"nec2c", "-i", deck, "-o", output});
    ASSERT_EQ(nec.Status, 0) << "nec2c failed (scripts/install-deps installs it): " << nec.Err;
  }

  // nec2table's table of output, with its options.
  void Table(const std::string& output, const std::string& table, std::vector<std::string> options = {}) {
    options.insert(options.begin(), ToolPath("nec2table"));
    options.push_back(output);
    options.push_back(table);
    const RunResult run = RunIn(directory_, options);
    ASSERT_EQ(run.Status, 0) << run.Err;
  }

  RunResult Shell(const std::string& command) { return RunIn(directory_, {"sh", "-c", command}); }

  // The first CM cards of the example decks: the outputs' own labels.
  const std::string kYagiLabel = "8-element Yagi for 144 MHz (2 m band), free space.";
  const std::string kDipoleLabel = "Half-wave dipole for 144 MHz, free space.";
};

// Whatever its name, a NEC-2 output gives in every format what the table
// nec2table makes of it gives, labelled with its deck's first comment; JSON
// adds the frequency.
TEST_F(NecOutputTest, AnOutputReadsAsItsTable) {
  std::filesystem::rename(directory_ / "yagi8.out", directory_ / "yagi.results");
  // The tables' names as long as the outputs', so that columns stay where they are.
  Table("yagi.results", "yagi.tab.txt");
  Table("dipole.out", "dipole.tab");
  for (const std::vector<std::string>& format :
       {std::vector<std::string>{}, {"--format", "csv"}, {"--compare", "--at", "0,30,90"}, {"--noise-figure", "1"}}) {
    std::vector<std::string> fromOutput = format, fromTable = format;
    fromTable.insert(fromTable.end(), {"--label", "yagi.tab.txt=" + kYagiLabel, "--label", "dipole.tab=" + kDipoleLabel});
    for (const char* name : {"yagi.results", "dipole.out"}) fromOutput.push_back(name);
    for (const char* name : {"yagi.tab.txt", "dipole.tab"}) fromTable.push_back(name);
    const RunResult output = Velk(fromOutput), table = Velk(fromTable);
    EXPECT_EQ(output.Status, 0) << output.Err;
    EXPECT_EQ(output.Err, "");
    std::string expected = table.Out;
    for (const auto& [from, to] : {std::pair{"yagi.tab.txt", "yagi.results"}, {"dipole.tab", "dipole.out"}})
      for (size_t at; (at = expected.find(from)) != std::string::npos;) expected.replace(at, std::string(from).size(), to);
    EXPECT_EQ(output.Out, expected);
  }
  const nlohmann::json json = nlohmann::json::parse(Velk({"--format", "json", "yagi.results"}).Out);
  nlohmann::json table = nlohmann::json::parse(Velk({"--format", "json", "yagi.tab.txt"}).Out);
  EXPECT_EQ(json[0]["frequency_MHz"], 144.0);
  table[0]["table"] = "yagi.results";
  table[0]["label"] = kYagiLabel;
  table[0]["frequency_MHz"] = 144.0;
  EXPECT_EQ(json, table);
}

// A sweep is one result per frequency, named after it, each the table
// nec2table makes at that frequency; --frequency picks one, or lists them.
TEST_F(NecOutputTest, ASweepIsOneResultPerFrequency) {
  const char* const frequencies[] = {"143", "144", "145"};
  std::vector<std::string> tables = {"--format", "csv"};
  for (const char* mhz : frequencies) {
    Table("sweep.out", std::string(mhz) + ".txt", {"--frequency", mhz});
    tables.insert(tables.end(), {"--label", std::string(mhz) + ".txt=" + kYagiLabel + " @ " + mhz + ".000 MHz"});
  }
  for (const char* mhz : frequencies) tables.push_back(std::string(mhz) + ".txt");
  const RunResult sweep = Velk({"--format", "csv", "sweep.out"});
  EXPECT_EQ(sweep.Status, 0) << sweep.Err;
  std::string expected = Velk(tables).Out;
  for (const char* mhz : frequencies) {
    const std::string from = std::string(mhz) + ".txt,";
    for (size_t at; (at = expected.find(from)) != std::string::npos;)
      expected.replace(at, from.size(), "sweep.out @ " + std::string(mhz) + ".000 MHz,");
  }
  EXPECT_EQ(sweep.Out, expected);

  const std::vector<std::string> compare = SplitLf(Velk({"--compare", "sweep.out", "3D.txt"}).Out);
  // The settings' line, the heading, then a line per frequency and table.
  ASSERT_EQ(compare.size(), 6u);
  EXPECT_EQ(compare[2].rfind(kYagiLabel + " @ 143.000 MHz ", 0), 0u) << compare[2];
  EXPECT_EQ(compare[4].rfind(kYagiLabel + " @ 145.000 MHz ", 0), 0u) << compare[4];
  const nlohmann::json json = nlohmann::json::parse(Velk({"--format", "json", "sweep.out"}).Out);
  ASSERT_EQ(json.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(json[i]["frequency_MHz"], 143.0 + static_cast<double>(i));

  // Within 0.001 MHz, as nec2table's --frequency.
  const RunResult one = Velk({"--frequency", "144.0005", "sweep.out"});
  EXPECT_EQ(one.Status, 0) << one.Err;
  EXPECT_EQ(one.Out, Velk({"144.txt"}).Out);
  const RunResult none = Velk({"--frequency", "144.5", "sweep.out", "3D.txt"});
  EXPECT_EQ(none.Status, 1);
  EXPECT_EQ(none.Err,
            "velk: sweep.out: no pattern over the whole sphere is at 144.5 MHz (within 0.001 MHz); there are patterns "
            "at 143, 144, 145 MHz\n"
            "velk: sweep.out: choose one of those with --frequency, or let the FR card's sweep (FMHZ, DELFRQ, NFRQ) "
            "include 144.5 MHz\n");
  EXPECT_EQ(none.Out, "==> 3D.txt <==\n" + Velk({"3D.txt"}).Out + "\n");
}

// --step takes one of several whole-sphere patterns, as nec2table's does.
TEST_F(NecOutputTest, StepChoosesAmongThePatterns) {
  for (const char* step : {"2", "3"}) {
    SCOPED_TRACE(step);
    Table("steps.out", "steps.txt", {"--step", step});
    const RunResult run = Velk({"--step", step, "--format", "csv", "steps.out"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::string expected = Velk({"--format", "csv", "--label", "steps.txt=" + kDipoleLabel, "steps.txt"}).Out;
    for (size_t at; (at = expected.find("steps.txt")) != std::string::npos;) expected.replace(at, 9, "steps.out");
    EXPECT_EQ(run.Out, expected);
  }
  // The first, without --step.
  EXPECT_EQ(Velk({"steps.out"}).Out, Velk({"--step", "2", "steps.out"}).Out);
  const RunResult none = Velk({"--step", "1", "steps.out"});
  EXPECT_EQ(none.Status, 1);
  EXPECT_EQ(none.Err,
            "velk: steps.out: no pattern over the whole sphere has the step of --step 1; the whole-sphere patterns here "
            "step by 2, 3 degrees\n"
            "velk: steps.out: add an RP card for the whole sphere at that step: RP 0 181 360 1000 0 0 1 1\n");
}

// A NEC-2 output is labelled with the first CM card of its deck that has
// text, as nec2c echoes it, without blanks at either end; an output whose
// deck has none keeps its name. The user's --label wins.
TEST_F(NecOutputTest, TheDefaultLabelIsTheDecksFirstCommentWithText) {
  struct Case {
    const char* Name;
    const char* Comments;
    std::string Label;  // empty: the name
  };
  const Case cases[] = {
      {"blanks.out", "CM   Leading blanks and trailing   \nCM second\nCE the end\n", "Leading blanks and trailing"},
      {"tab.out", "CM\tafter a tab\nCE\n", "after a tab"},
      {"close.out", "CMNo blank after CM\nCE\n", "No blank after CM"},
      {"empty-first.out", "CM\nCM   \nCM the third card\nCE\n", "the third card"},
      {"one.out", "CM one comment\nCE\n", "one comment"},
      {"end-only.out", "CE only the comment end\n", ""},
      {"empty.out", "CM\nCE\n", ""},
  };
  const std::string dipole = ReadText(directory_ / "dipole.nec");
  const std::string body = dipole.substr(dipole.find("GW "));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string deck = std::string(c.Name) + ".nec";
    WriteText(directory_ / deck, c.Comments + body);
    Nec(deck, c.Name);
    const std::string shown = c.Label.empty() ? c.Name : c.Label;
    const RunResult run = Velk({c.Name, "3D.txt"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "==> " + shown + " <==");
    const nlohmann::json json = nlohmann::json::parse(Velk({"--format", "json", c.Name}).Out);
    EXPECT_EQ(json[0]["table"], c.Name);
    EXPECT_EQ(json[0].contains("label"), !c.Label.empty());
    EXPECT_EQ(json[0].value("label", std::string()), c.Label);
    const RunResult mine = Velk({"--label", std::string(c.Name) + "=mine", c.Name, "3D.txt"});
    EXPECT_EQ(mine.Out.substr(0, mine.Out.find('\n')), "==> mine <==");
  }
  // Of a sweep, the comment names each frequency as the file's name does.
  const std::vector<std::string> headings = SplitLf(Velk({"sweep.out"}).Out);
  EXPECT_EQ(headings[0], "==> " + kYagiLabel + " @ 143.000 MHz <==");
  const RunResult labelled = Velk({"--label", "sweep.out=Mine", "--format", "csv", "sweep.out"});
  EXPECT_NE(labelled.Out.find("\nsweep.out @ 144.000 MHz,Mine @ 144.000 MHz,0,"), std::string::npos) << labelled.Out;
}

// nec2c, nec2table and velk in one pipe, or velk reading nec2c's output or a
// table on its standard input: the results of the table file.
TEST_F(NecOutputTest, StandardInputAndOutputMakeAPipe) {
  Table("yagi8.out", "yagi.txt");
  const std::string velk = kVelk, nec2table = ToolPath("nec2table");
  const std::string expected = Velk({"yagi.txt"}).Out;
  for (const std::string& command :
       {"nec2c -i yagi8.nec -o /dev/stdout | " + nec2table + " --quiet - - | " + velk + " -",
        "nec2c -i yagi8.nec -o /dev/stdout | " + velk + " -", velk + " - < yagi.txt", velk + " - < yagi8.out",
        "cat yagi.txt | " + velk + " -"}) {
    SCOPED_TRACE(command);
    const RunResult run = Shell(command);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, expected);
  }
  // The table on standard output is the file's, but for the name it gives.
  const RunResult table = Shell(nec2table + " --quiet - - < yagi8.out");
  EXPECT_EQ(table.Status, 0) << table.Err;
  std::string file = ReadText(directory_ / "yagi.txt");
  file.replace(file.find("Input file: yagi8.out"), 21, "Input file: standard input");
  EXPECT_EQ(table.Out, file);
  const RunResult full = Shell(nec2table + " --quiet yagi8.out - > /dev/full");
  EXPECT_EQ(full.Status, 1);
  EXPECT_EQ(full.Err, "nec2table: standard output: No space left on device\n");
  // Standard input among named tables, in its place.
  const RunResult among = Shell("cat dipole.txt | " + velk + " --compare 3D.txt - beam.txt");
  EXPECT_EQ(among.Status, 0) << among.Err;
  std::filesystem::copy_file(directory_ / "dipole.txt", directory_ / "d");
  std::string named = Velk({"--compare", "3D.txt", "d", "beam.txt"}).Out;
  named.replace(named.find("\nd "), 3, "\n- ");
  EXPECT_EQ(among.Out, named);
}

// A NEC-2 output cut short on standard input is refused as nec2table
// refuses it, with the line it stops at.
TEST_F(NecOutputTest, AnOutputCutShortOnStandardInput) {
  const std::vector<std::string> lines = SplitLf(ReadText(directory_ / "yagi8.out"));
  for (size_t keep : {lines.size() / 2, lines.size() - 100, size_t{40}}) {
    SCOPED_TRACE(keep);
    std::vector<std::string> head(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(keep));
    WriteText(directory_ / "cut.out", JoinLf(head));
    const RunResult converted = Shell(ToolPath("nec2table") + " - cut.txt < cut.out");
    const RunResult read = Shell(kVelk + " - < cut.out");
    EXPECT_EQ(converted.Status, 1);
    EXPECT_EQ(read.Status, 1);
    EXPECT_EQ(read.Out, "");
    std::string expected = converted.Err;
    for (size_t at; (at = expected.find("nec2table: ")) != std::string::npos;) expected.replace(at, 11, "velk: ");
    EXPECT_EQ(read.Err, expected);
    EXPECT_NE(read.Err.find(" line "), std::string::npos) << read.Err;
  }
}

// Standard input on a terminal is refused with a hint, at once.
TEST_F(NecOutputTest, StandardInputOnATerminalIsRefused) {
  e2e::SessionOptions options;
  options.WorkingDirectory = directory_.string();
  options.Arguments = {"-", "3D.txt"};
  e2e::PtySession session(options);
  const std::optional<int> status = session.WaitExit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_NE(session.Output().find("velk: -: standard input is a terminal; pipe a table or a NEC-2 output into velk "
                                  "(nec2c -i DECK -o /dev/stdout | velk -), or name the file"),
            std::string::npos)
      << session.Output();

  options.Program = ToolPath("nec2table");
  options.Arguments = {"-", "table.txt"};
  e2e::PtySession converter(options);
  const std::optional<int> converted = converter.WaitExit(std::chrono::seconds(30));
  ASSERT_TRUE(converted.has_value());
  EXPECT_EQ(WEXITSTATUS(*converted), 1);
  EXPECT_NE(converter.Output().find("nec2table: -: standard input is a terminal; pipe nec2c's output into nec2table "
                                    "(nec2c -i DECK -o /dev/stdout | nec2table - OUTPUT), or name the output file"),
            std::string::npos)
      << converter.Output();
  EXPECT_FALSE(std::filesystem::exists(directory_ / "table.txt"));
}

// On the command line a table's lines may end in LF or CR alone, read as
// CR LF, from a file or standard input; the interactive Compute keeps its
// refusal of LF.
TEST_F(CommandLineTest, TablesWithLfOrCrLineEnds) {
  const std::string text = ReadText(directory_ / "3D.txt");
  std::string lf, cr;
  for (char c : text) {
    if (c != '\r') lf += c;
    if (c != '\n') cr += c;
  }
  WriteText(directory_ / "lf.txt", lf);
  WriteText(directory_ / "cr.txt", cr);
  // LF alone, then CR LF, where a block of the reader ends.
  std::string mixed = text.substr(0, 40000);
  for (size_t at; (at = mixed.find("\r\n")) != std::string::npos;) mixed.replace(at, 2, "\n");
  WriteText(directory_ / "mixed.txt", mixed + text.substr(40000));
  const RunResult crlf = Velk({"--format", "csv", "3D.txt"});
  for (const char* table : {"lf.txt", "cr.txt", "mixed.txt"}) {
    SCOPED_TRACE(table);
    const RunResult run = Velk({"--format", "csv", table});
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::string expected = crlf.Out;
    for (size_t at; (at = expected.find("3D.txt")) != std::string::npos;) expected.replace(at, 6, table);
    EXPECT_EQ(run.Out, expected);
    const RunResult piped = RunIn(directory_, {"sh", "-c", kVelk + " - < " + table});
    EXPECT_EQ(piped.Out, Velk({"3D.txt"}).Out);
  }
  // A fault's line is counted in the table's own lines.
  std::string bad = lf;
  const size_t row = bad.find("\n", bad.find("Azimuth")) + 1;
  bad.replace(row, bad.find("\n", row) - row, "    0      x.y      1.00      2.00");
  WriteText(directory_ / "bad.txt", bad);
  EXPECT_EQ(Velk({"bad.txt"}).Err, "velk: bad.txt: Error in line 13: \"x.y\" is not a number.\n");
  const std::vector<std::string> screen = ScreenRows("lf.txt");
  const std::vector<std::string> good = ScreenRows("3D.txt");
  EXPECT_NE(screen, good);
  std::string shown;
  for (const std::string& line : screen) shown += line + "\n";
  EXPECT_NE(shown.find("Error at elevation = -90"), std::string::npos) << shown;
}

}  // namespace
}  // namespace velk::testing
