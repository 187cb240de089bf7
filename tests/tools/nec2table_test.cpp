// nec2table against real nec2c runs: a half-wave dipole in free space at a
// 3-degree step, and damaged or unsuitable variants of its output.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/tool_run.h"

namespace velk {
namespace {

using testing::JoinLf;
using testing::Listing;
using testing::ReadText;
using testing::RunIn;
using testing::RunResult;
using testing::ScratchFolder;
using testing::SplitCrLf;
using testing::SplitLf;
using testing::Tokens;
using testing::ToolPath;
using testing::WriteText;

constexpr const char* FullSphereStep3 = "RP 0 61 120 1000 0 0 3 3";

std::string DipoleDeck(const std::string& patternCard) {
  // Skewed against all three axes, so that its pattern has no mirror plane
  // through the origin: a flipped or mirrored angle cannot go unnoticed.
  return "CM half-wave dipole, skewed, free space\n"
         "CE\n"
         "GW 1 21 -0.15 -0.42 -0.2 0.15 0.42 0.2 0.003\n"
         "GE 0\n"
         "FR 0 1 0 0 144.0 0\n"
         "EX 0 1 11 0 1.0 0\n" +
         patternCard +
         "\n"
         "EN\n";
}

class Nec2TableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.Path().empty()) << "no scratch folder"; }

  // Runs nec2c on the dipole deck with the given pattern card; out.txt.
  std::vector<std::string> RunNec(const std::string& patternCard) {
    WriteText(folder_.Path() / "deck.nec", DipoleDeck(patternCard));
    RunResult nec = RunIn(folder_.Path(), {"nec2c", "-i", "deck.nec", "-o", "out.txt"});
    EXPECT_EQ(nec.status, 0) << "nec2c failed (scripts/install-deps installs it): " << nec.err;
    return SplitLf(ReadText(folder_.Path() / "out.txt"));
  }

  RunResult RunTool(const std::string& input = "out.txt", const std::string& output = "table.txt") {
    return RunIn(folder_.Path(), {ToolPath("nec2table"), input, output});
  }

  ScratchFolder folder_;
};

// 1-based number of the first line holding text.
int LineOf(const std::vector<std::string>& lines, const std::string& text) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(text) != std::string::npos) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Index of nec2c's pattern row for (theta, phi) as it prints them ("90.00").
int RowOf(const std::vector<std::string>& lines, const std::string& theta, const std::string& phi) {
  int heading = LineOf(lines, "RADIATION PATTERNS");
  for (size_t i = heading; heading > 0 && i < lines.size(); ++i) {
    std::vector<std::string> t = Tokens(lines[i]);
    if (t.size() >= 5 && t[0] == theta && t[1] == phi) return static_cast<int>(i);
  }
  return -1;
}

// Replaces the n-th blank-separated token of line, keeping the rest in place.
void ReplaceToken(std::string& line, int n, const std::string& text) {
  size_t at = 0;
  for (int k = 0;; ++k) {
    at = line.find_first_not_of(' ', at);
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    if (k == n) {
      line.replace(at, end - at, text);
      return;
    }
    at = end;
  }
}

TEST_F(Nec2TableTest, WritesTheWholeSphereInSlicesOfRisingElevation) {
  std::vector<std::string> nec = RunNec(FullSphereStep3);
  RunResult run = RunTool();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Listing(folder_.Path()), (std::set<std::string>{"deck.nec", "out.txt", "table.txt"}));

  std::vector<std::string> table;
  ASSERT_TRUE(SplitCrLf(ReadText(folder_.Path() / "table.txt"), table)) << "not CR LF throughout";
  ASSERT_EQ(table.size(), 7573u);
  EXPECT_EQ(std::vector<std::string>(table.begin(), table.begin() + 9),
            (std::vector<std::string>{
                "Far-field table written by nec2table from a nec2c run",
                "Input file: out.txt",
                "Frequency: 144 MHz",
                "Step: 3 degrees in elevation and azimuth",
                "Free space; power gains in dBi; -999.99 where there is no field",
                "Elevation = 90 - theta, azimuth = phi",
                "One slice per elevation from -90 to 90, one row per azimuth from 0 to 360 - step",
                "",
                "",
            }));

  // nec2c's gains by direction, as printed.
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> necGains;
  for (size_t i = LineOf(nec, "RADIATION PATTERNS"); i < nec.size(); ++i) {
    std::vector<std::string> t = Tokens(nec[i]);
    if (t.size() >= 5 && t[0].find('.') != std::string::npos) {
      necGains[{t[0], t[1]}] = {t[2], t[3], t[4]};
    }
  }
  ASSERT_EQ(necGains.size(), 7320u);

  for (int slice = 0; slice < 61; ++slice) {
    size_t first = 9 + static_cast<size_t>(slice) * 124;
    int elevation = -90 + 3 * slice;
    SCOPED_TRACE("elevation " + std::to_string(elevation));
    EXPECT_EQ(table[first], "");
    char expected[128];
    std::snprintf(expected, sizeof expected, "%-35s%d", "Elevation angle, degrees:", elevation);
    EXPECT_EQ(table[first + 1], expected);
    EXPECT_EQ(table[first + 2], "  Azimuth    Vert dBi   Horiz dBi   Total dBi");
    char theta[16];
    std::snprintf(theta, sizeof theta, "%.2f", 90.0 - elevation);
    for (int row = 0; row < 120; ++row) {
      int azimuth = 3 * row;
      char phi[16];
      std::snprintf(phi, sizeof phi, "%.2f", static_cast<double>(azimuth));
      auto gains = necGains.find({theta, phi});
      ASSERT_NE(gains, necGains.end()) << theta << " " << phi;
      std::snprintf(expected, sizeof expected, "%9d%12s%12s%12s", azimuth, gains->second[0].c_str(),
                    gains->second[1].c_str(), gains->second[2].c_str());
      ASSERT_EQ(table[first + 3 + row], expected) << "azimuth " << azimuth;
    }
    EXPECT_EQ(table[first + 123], "");
  }
}

TEST_F(Nec2TableTest, TakesTheFirstPatternThatCoversTheSphere) {
  // A horizon cut first, then two full spheres; the second full sphere is
  // made unreadable, so success shows that the first full one was taken.
  std::vector<std::string> nec =
      RunNec(std::string("RP 0 1 120 1000 90 0 0 3\n") + FullSphereStep3 + "\n" + FullSphereStep3);
  int last = 0;
  for (size_t i = 0; i < nec.size(); ++i) {
    if (nec[i].find("RADIATION PATTERNS") != std::string::npos) last = static_cast<int>(i);
  }
  ASSERT_GT(last, 0);
  ReplaceToken(nec[last + 5], 4, "bad");
  WriteText(folder_.Path() / "out.txt", JoinLf(nec));

  RunResult run = RunTool();
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> table;
  ASSERT_TRUE(SplitCrLf(ReadText(folder_.Path() / "table.txt"), table));
  EXPECT_EQ(table.size(), 7573u);
}

TEST_F(Nec2TableTest, DropsTheRepeatedPhi360) {
  // 181 phi values at 2 degrees: 0 to 360, the last one repeating 0.
  RunNec("RP 0 91 181 1000 0 0 2 2");
  RunResult run = RunTool();
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> table;
  ASSERT_TRUE(SplitCrLf(ReadText(folder_.Path() / "table.txt"), table));
  ASSERT_EQ(table.size(), 16753u);
  EXPECT_EQ(table[3], "Step: 2 degrees in elevation and azimuth");
  EXPECT_EQ(Tokens(table[9 + 3 + 179])[0], "358");
  EXPECT_EQ(table[9 + 3 + 180], "");
}

struct RefusedCase {
  const char* name;
  std::string patternCard;
  // Damages nec2c's output lines if needed; returns the expected message.
  std::function<std::string(std::vector<std::string>&)> prepare;
};

std::string PatternAt(const std::vector<std::string>& nec) {
  return "the pattern at line " + std::to_string(LineOf(nec, "RADIATION PATTERNS"));
}

const std::string NoSphere =
    "nec2table: out.txt: no radiation pattern covers the whole sphere (theta 0 to 180, phi 0 to "
    "360 - step)";

TEST_F(Nec2TableTest, RefusesUnusableOutputAndWritesNothing) {
  const RefusedCase cases[] = {
      {"no pattern at all", "XQ", [](auto&) { return NoSphere; }},
      {"upper half only", "RP 0 31 120 1000 0 0 3 3", [](auto&) { return NoSphere; }},
      {"phi 0 to 180 only", "RP 0 61 61 1000 0 0 3 3", [](auto&) { return NoSphere; }},
      {"step 5", "RP 0 37 72 1000 0 0 5 5",
       [](auto& nec) {
         return "nec2table: out.txt: " + PatternAt(nec) +
                " has a step of 5 degrees; only 1, 2 or 3 can be used";
       }},
      {"theta and phi steps differ", "RP 0 61 180 1000 0 0 3 2",
       [](auto& nec) {
         return "nec2table: out.txt: " + PatternAt(nec) +
                " steps theta by 3 and phi by 2 degrees; both steps must be the same";
       }},
      {"major and minor axis gains", "RP 0 61 120 0000 0 0 3 3",
       [](auto& nec) {
         return "nec2table: out.txt: " + PatternAt(nec) +
                " gives major/minor-axis gains; set X = 1 in the RP card's XNDA field";
       }},
      {"a direction missing", FullSphereStep3,
       [](auto& nec) {
         nec.erase(nec.begin() + RowOf(nec, "90.00", "0.00"));
         return "nec2table: out.txt: " + PatternAt(nec) + " has no gain for theta 90, phi 0";
       }},
      {"a direction at a pole missing", FullSphereStep3,
       [](auto& nec) {
         nec.erase(nec.begin() + RowOf(nec, "180.00", "183.00"));
         return "nec2table: out.txt: " + PatternAt(nec) + " has no gain for theta 180, phi 183";
       }},
      {"a total gain that does not parse", FullSphereStep3,
       [](auto& nec) {
         int row = RowOf(nec, "45.00", "90.00");
         ReplaceToken(nec[row], 4, "2.1x");
         return "nec2table: out.txt: line " + std::to_string(row + 1) +
                ": gain \"2.1x\" does not parse";
       }},
      {"a vertical gain that is not a number", FullSphereStep3,
       [](auto& nec) {
         int row = RowOf(nec, "120.00", "300.00");
         ReplaceToken(nec[row], 2, "nan");
         return "nec2table: out.txt: line " + std::to_string(row + 1) +
                ": gain \"nan\" does not parse";
       }},
      {"a row cut short", FullSphereStep3,
       [](auto& nec) {
         int row = RowOf(nec, "60.00", "30.00");
         nec[row].resize(nec[row].find("30.00") + 5);
         return "nec2table: out.txt: line " + std::to_string(row + 1) +
                ": a pattern row must hold theta, phi and three gains";
       }},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> nec = RunNec(c.patternCard);
    std::string expected = c.prepare(nec);
    WriteText(folder_.Path() / "out.txt", JoinLf(nec));
    RunResult run = RunTool();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, expected + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Listing(folder_.Path()), (std::set<std::string>{"deck.nec", "out.txt"}));
  }
}

TEST_F(Nec2TableTest, ARefusedRunLeavesAnOlderTableAlone) {
  std::vector<std::string> nec = RunNec(FullSphereStep3);
  nec.erase(nec.begin() + RowOf(nec, "3.00", "3.00"));
  WriteText(folder_.Path() / "out.txt", JoinLf(nec));
  WriteText(folder_.Path() / "table.txt", "older table\r\n");
  RunResult run = RunTool();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadText(folder_.Path() / "table.txt"), "older table\r\n");
  EXPECT_EQ(Listing(folder_.Path()), (std::set<std::string>{"deck.nec", "out.txt", "table.txt"}));
}

TEST_F(Nec2TableTest, ModelOverAGroundIsToldToUseFreeSpace) {
  WriteText(folder_.Path() / "deck.nec",
            "CM dipole 2 m above perfect ground\nCE\nGW 1 21 0 -0.491 2 0 0.491 2 0.003\nGE 1\n"
            "GN 1\nFR 0 1 0 0 144.0 0\nEX 0 1 11 0 1.0 0\nRP 0 61 120 1000 0 0 3 3\nEN\n");
  ASSERT_EQ(RunIn(folder_.Path(), {"nec2c", "-i", "deck.nec", "-o", "out.txt"}).status, 0);
  RunResult run = RunTool();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, NoSphere + "; over a ground only the upper half exists, use free space\n");
  EXPECT_EQ(Listing(folder_.Path()), (std::set<std::string>{"deck.nec", "out.txt"}));
}

TEST_F(Nec2TableTest, CommandLineAndFileFaults) {
  RunNec(FullSphereStep3);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  } const cases[] = {
      {"no arguments", {}, "usage: nec2table INPUT OUTPUT"},
      {"one argument", {"out.txt"}, "usage: nec2table INPUT OUTPUT"},
      {"missing input",
       {"missing.txt", "table.txt"},
       "nec2table: cannot open missing.txt: No such file or directory"},
      {"input is a folder", {".", "table.txt"}, "nec2table: . is not a regular file"},
      {"output folder missing",
       {"out.txt", "nowhere/table.txt"},
       "nec2table: cannot write nowhere/table.txt: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv{ToolPath("nec2table")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    RunResult run = RunIn(folder_.Path(), argv);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.message + "\n");
    EXPECT_EQ(Listing(folder_.Path()), (std::set<std::string>{"deck.nec", "out.txt"}));
  }
}

}  // namespace
}  // namespace velk
