// velk with the Sun and the Moon as a station uses them: the sun noise of a
// beam written as a table against the small-disc arithmetic, the G/T worked
// back from it, the Moon's, each NEC-2 result at its own frequency, and the
// usage errors of a plain table without one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

class SourceNoiseTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    std::filesystem::copy_file(kExamples / "3D.txt", directory_ / "3D.txt");
    // 17.14 dBi at the boresight, falling as exp(-(1 - cos theta) / s)
    // with the s that makes its average gain 1: broad against the Sun.
    TableLayout beam = WithStep(1);
    beam.Gain = [](int e, int a) {
      const double peak = std::pow(10.0, 1.714);
      const double s = 2.0 / peak;
      const double cosine = std::cos(e * kDegree) * std::cos(a * kDegree);
      return 17.14 + 10.0 * std::log10(std::exp(-(1.0 - cosine) / s));
    };
    WriteLines(directory_ / "beam.txt", TableLines(beam));
  }

  RunResult Velk(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kVelk);
    return RunIn(directory_, arguments);
  }
};

// A sky of almost nothing, a lossless antenna and a receiver of 142 K: the
// Sun of 42 SFU at 435 MHz gives S 1e-22 lambda^2 G / (8 pi k) = 297.6 K
// and a Y-factor of 4.91 dB; measured as 4.91 dB it gives back
// G/T = 17.14 - 10 log10 142 dB/K, the model's system G/T, and 142 K.
TEST_F(SourceNoiseTest, TheSunNoiseOfABroadBeamIsTheSmallDiscArithmetic) {
  for (const char* integration : {"screen", "refined"}) {
    const RunResult run =
        Velk({"--sun", "42", "--frequency", "435", "--measured-sun", "4.91", "--sky", "1e-6", "--earth", "1e-6",
              "--efficiency", "1", "--receiver", "142", "--integration", integration, "--format", "json", "beam.txt"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const nlohmann::json table = nlohmann::json::parse(run.Out)[0];
    const nlohmann::json& disc = table["sun_disc"];
    EXPECT_EQ(disc["flux_SFU"], 42.0);
    EXPECT_EQ(disc["frequency_MHz"], 435.0);
    EXPECT_EQ(disc["diameter_deg"], 0.5);
    const double lambda = 299792458.0 / 435e6;
    const double omega = 2.0 * kPi * (1.0 - std::cos(0.25 * kDegree));
    EXPECT_NEAR(disc["temperature_K"].get<double>() / (42e-22 * lambda * lambda / (2.0 * 1.380649e-23 * omega)), 1.0,
                1e-12);
    for (const nlohmann::json& row : table["rows"]) {
      const nlohmann::json& sun = row["sun"];
      EXPECT_NEAR(sun["delta_K"].get<double>(), 297.6, 0.1) << integration;
      EXPECT_NEAR(sun["y_dB"].get<double>(), 4.91, 0.005) << integration;
      // The beam's own correction, (1 - cos r) / (s (1 - exp(-(1 - cos r) / s))),
      // within what the table's gains rounded to 0.01 dB leave of it.
      const double s = 2.0 / std::pow(10.0, 1.714);
      const double x = (1.0 - std::cos(0.25 * kDegree)) / s;
      EXPECT_NEAR(sun["beam_filling"].get<double>(), x / (1.0 - std::exp(-x)), 1e-4) << integration;
      EXPECT_GE(sun["beam_filling"].get<double>(), 1.0);
      const nlohmann::json& measured = row["measured_sun"];
      EXPECT_NEAR(measured["gt_dBK"].get<double>(), 17.14 - 10.0 * std::log10(142.0), 0.01) << integration;
      EXPECT_NEAR(measured["system_K"].get<double>(), 142.0, 0.3) << integration;
      EXPECT_NEAR(measured["difference_dB"].get<double>(),
                  measured["gt_dBK"].get<double>() - row["system_gt_dBK"].get<double>(), 1e-12);
      EXPECT_NEAR(measured["difference_dB"].get<double>(), 0.0, 0.01) << integration;
      EXPECT_FALSE(row.contains("moon"));
    }
  }
}

// The Moon's rise is its brightness less the sky's, over the same disc
// integral; every output has it, the text one line per elevation.
TEST_F(SourceNoiseTest, TheMoonAgainstTheSkyBehindIt) {
  const RunResult json = Velk({"--moon", "--moon-temperature", "250", "--moon-diameter", "0.5", "--sun", "42",
                               "--frequency", "435", "--sky", "50", "--format", "json", "beam.txt"});
  ASSERT_EQ(json.Status, 0) << json.Err;
  const nlohmann::json table = nlohmann::json::parse(json.Out)[0];
  EXPECT_EQ(table["moon_disc"]["temperature_K"], 250.0);
  for (const nlohmann::json& row : table["rows"]) {
    // The same disc: the rises are in the ratio of the brightness less the sky.
    const double sunRise = table["sun_disc"]["temperature_K"].get<double>() - 50.0;
    EXPECT_NEAR(row["moon"]["delta_K"].get<double>() / row["sun"]["delta_K"].get<double>(), 200.0 / sunRise, 1e-12);
    EXPECT_EQ(row["moon"]["beam_filling"], row["sun"]["beam_filling"]);
    const double tsys = row["total_K"].get<double>();
    EXPECT_NEAR(row["moon"]["y_dB"].get<double>(), 10.0 * std::log10((tsys + row["moon"]["delta_K"].get<double>()) / tsys),
                1e-12);
  }
  const RunResult text = Velk({"--moon", "beam.txt"});
  ASSERT_EQ(text.Status, 0) << text.Err;
  EXPECT_NE(text.Out.find("\nmoon: 210 K, a disc of 0.52 degrees; beam filling 1.000\n"
                          "elevation  moon dT K  moon Y dB\n"
                          "        0"),
            std::string::npos)
      << text.Out;
  const RunResult csv = Velk({"--moon", "--format", "csv", "beam.txt"});
  EXPECT_NE(csv.Out.find(",gt_dBK,moon_delta_K,moon_y_dB,moon_beam_filling\n"), std::string::npos) << csv.Out;
  const RunResult compare = Velk({"--moon", "--compare", "--at", "0,30", "--format", "csv", "beam.txt"});
  EXPECT_EQ(compare.Out.substr(0, compare.Out.find('\n')),
            "table,max_gain_dBi,average_gain,loss_K,moon_beam_filling,total_K_0,gt_dBK_0,moon_delta_K_0,moon_y_dB_0,"
            "total_K_30,gt_dBK_30,moon_delta_K_30,moon_y_dB_30");
}

// A NEC-2 sweep without --frequency: each result's sky and Sun at its own
// frequency, as --frequency would give them for that one pattern; a plain
// table has no frequency, named or on standard input.
TEST_F(SourceNoiseTest, EachNecResultAtItsOwnFrequency) {
  std::string yagi = ReadText(kExamples / "yagi8.nec");
  const std::string card = "FR 0 1 0 0 144.0 0";
  yagi.replace(yagi.find(card), card.size(), "FR 0 2 0 0 143.0 2.0");
  WriteText(directory_ / "sweep.nec", yagi);
  const RunResult nec = RunIn(directory_, {"nec2c", "-i", "sweep.nec", "-o", "sweep.out"});
  ASSERT_EQ(nec.Status, 0) << "nec2c failed (scripts/install-deps installs it): " << nec.Err;
  const std::vector<std::string> options = {"--sky-408", "20", "--sun", "100:30,200:60", "--format", "json"};
  std::vector<std::string> each = options;
  each.push_back("sweep.out");
  const RunResult sweep = Velk(each);
  ASSERT_EQ(sweep.Status, 0) << sweep.Err;
  const nlohmann::json results = nlohmann::json::parse(sweep.Out);
  ASSERT_EQ(results.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const double mhz = 143.0 + 2.0 * i;
    const nlohmann::json& result = results[i];
    EXPECT_EQ(result["sky"]["frequency_MHz"], mhz);
    EXPECT_NEAR(result["sky"]["sky_K"].get<double>(), 17.275 * std::pow(408.0 / mhz, 2.55) + 2.725, 1e-9);
    EXPECT_EQ(result["sun_disc"]["frequency_MHz"], mhz);
    EXPECT_NEAR(result["sun_disc"]["flux_SFU"].get<double>(), 30.0 * mhz / 100.0, 1e-12);
    std::vector<std::string> one = options;
    for (const std::string& argument : {std::string("--frequency"), std::to_string(mhz), std::string("sweep.out")})
      one.push_back(argument);
    const RunResult picked = Velk(one);
    ASSERT_EQ(picked.Status, 0) << picked.Err;
    const nlohmann::json alone = nlohmann::json::parse(picked.Out)[0];
    EXPECT_EQ(result["rows"], alone["rows"]);
    EXPECT_EQ(result["sky"], alone["sky"]);
  }
  const RunResult words = Velk({"--sky-408", "20", "--compare", "sweep.out"});
  EXPECT_EQ(words.Out.substr(0, words.Out.find('\n')),
            "the sky of 20 K at 408 MHz scaled to each result's frequency with the index 2.55, over an earth of "
            "1000.0 K;");

  struct Case {
    std::vector<std::string> Arguments;
    std::string Message;
  };
  const Case cases[] = {
      {{"--sky-408", "20", "sweep.out", "3D.txt"}, "velk: --sky-408: needs --frequency\n"},
      {{"--sun", "42", "3D.txt", "sweep.out"}, "velk: --sun: needs --frequency\n"},
      {{"--sun", "42", "-"}, "velk: --sun: needs --frequency\n"},
      {{"--sky-408", "20", "--sun", "42", "-"}, "velk: --sky-408: needs --frequency\n"},
      {{"--sun", "144:40,200:50", "sweep.out"},
       "velk: sweep.out @ 143.000 MHz: --sun: 143 MHz is outside the fluxes' 144 to 200 MHz\n"},
  };
  for (const Case& c : cases) {
    std::string command = kVelk;
    for (const std::string& argument : c.Arguments) command += " '" + argument + "'";
    const RunResult run = RunIn(directory_, {"sh", "-c", command + " < 3D.txt"});
    EXPECT_EQ(run.Err, c.Message) << command;
    EXPECT_EQ(run.Status, c.Message.find(" @ ") == std::string::npos ? 2 : 1) << command;
  }
}

}  // namespace
}  // namespace velk::testing
