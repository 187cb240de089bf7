// The far-field table reader on its own: which samples it hands over, in
// which order and with which gains, what it tells its progress, and that
// every spelling the token syntax allows reads as the plain table.
#include "analysis/far_field_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "analysis/pattern_sums.h"
#include "token_file/token_file.h"
#include "tests/support/far_field_table.h"
#include "tests/support/same_bits.h"
#include "tests/support/scratch_folder.h"

#ifndef _WIN32
#include "tests/support/posix/failing_reads.h"
#endif

namespace velk::testing {
namespace {

class FarFieldReaderTest : public ScratchFolderTest {
 protected:
  std::string WriteTable(const std::string& name, const std::vector<std::string>& lines) {
    WriteLines(directory_ / name, lines);
    return (directory_ / name).string();
  }
};

struct Sample {
  int16_t Elevation;
  int16_t Azimuth;
  long double Gain;
  bool operator==(const Sample& other) const {
    return Elevation == other.Elevation && Azimuth == other.Azimuth && SameBits(Gain, other.Gain);
  }
};

// Keeps every sample of every slice it is handed, and what the progress was
// told, as one list of events.
class Recorder final : public SliceIntegration, public ReadingProgress {
 public:
  void AddSlice(PatternSums&, const SliceSamples& slice) override {
    for (int j = 0; j < slice.Count; ++j)
      samples.push_back({slice.PatternElevation, slice.PatternAzimuths[j], slice.GainDecibels(j)});
  }
  void SliceStarted(int16_t elevation) override { events.push_back("slice " + std::to_string(elevation)); }
  void StepFound(int16_t step) override { events.push_back("step " + std::to_string(step)); }

  std::vector<Sample> samples;
  std::vector<std::string> events;
};

// Every sample reaches the integration once, in file order, with the gain as
// read; the progress hears of each slice before it is read, and of the step
// once, in the first slice.
TEST_F(FarFieldReaderTest, HandsEverySampleOverInFileOrder) {
  TableLayout layout;
  layout.Gain = [](int e, int a) { return (e == 0 && a == 0) ? 6.0 : -(e * e) / 400.0 - a / 90.0; };
  TokenFile file;
  ASSERT_TRUE(file.Open(WriteTable("table.txt", TableLines(layout))));
  PatternSums sums;
  ResetSums(sums);
  Recorder recorder;
  EXPECT_FALSE(ReadFarFieldTable(file, sums, recorder, recorder).has_value());

  std::vector<Sample> expected;
  std::vector<std::string> events;
  for (int e = -90; e <= 90; e += 2) {
    events.push_back("slice " + std::to_string(e));
    if (e == -90) events.push_back("step 2");
    for (int a = 0; a < 360; a += 2) {
      const std::string row = RowText(a, layout.Gain(e, a));
      expected.push_back({static_cast<int16_t>(e), static_cast<int16_t>(a),
                          std::strtold(row.c_str() + row.rfind(' '), nullptr)});
    }
  }
  ASSERT_EQ(expected.size(), 16380u);
  EXPECT_TRUE(recorder.samples == expected);
  EXPECT_EQ(recorder.events, events);
  EXPECT_EQ(sums.StepSize, 2);
  // The closing line of the last slice was the last thing taken.
  EXPECT_EQ(file.SkipChar(), 26);
}

// A check that fails says where: the expected elevation, the azimuth read,
// the step read, the line and token that are no number.
TEST_F(FarFieldReaderTest, AFailedCheckSaysWhere) {
  const TableLayout layout = WithStep(3);
  struct Case {
    const char* What;
    std::function<void(std::vector<std::string>&)> edit;
    TableError::Kind Type;
    int elevation, azimuth, step, Line;
    std::string Token;
  };
  const Case cases[] = {
      {"the slice for -87 missing",
       [&](auto& lines) { lines.erase(lines.begin() + ElevationLine(layout, -87) - 1,
                                      lines.begin() + ElevationLine(layout, -84) - 1); },
       TableError::Kind::Elevation, -87, 0, 0, 0, ""},
      {"a second row of azimuth 5", [&](auto& lines) { lines[RowLine(layout, -90, 3)] = RowText(5, 0.0); },
       TableError::Kind::StepSize, 0, 0, 5, 0, ""},
      {"a row out of place", [&](auto& lines) { lines[RowLine(layout, 45, 90)] = RowText(91, 0.0); },
       TableError::Kind::Azimuth, 45, 91, 0, 0, ""},
      {"a gain that is no number",
       [&](auto& lines) { lines[RowLine(layout, 0, 30)] = "  30     -3.01     -3.02       1,5"; },
       TableError::Kind::NotANumber, 0, 0, 0, RowLine(layout, 0, 30) + 1, "1,5"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = TableLines(layout);
    c.edit(lines);
    TokenFile file;
    ASSERT_TRUE(file.Open(WriteTable("table.txt", lines)));
    PatternSums sums;
    ResetSums(sums);
    Recorder recorder;
    const std::optional<TableError> fault = ReadFarFieldTable(file, sums, recorder, recorder);
    ASSERT_TRUE(fault.has_value()) << c.What;
    EXPECT_EQ(fault->Type, c.Type) << c.What;
    EXPECT_EQ(fault->Elevation, c.elevation) << c.What;
    EXPECT_EQ(fault->Azimuth, c.azimuth) << c.What;
    EXPECT_EQ(fault->Step, c.step) << c.What;
    EXPECT_EQ(fault->Line, c.Line) << c.What;
    EXPECT_EQ(fault->Token, c.Token) << c.What;
  }
}

#ifndef _WIN32
// A read that fails ends the reading with the line it was on.
TEST_F(FarFieldReaderTest, AReadErrorEndsTheReadingWithItsLine) {
  TokenFile file;
  ASSERT_NO_FATAL_FAILURE(
      OpenWithFailingReads(file, WriteTable("table.txt", TableLines(WithStep(2))), directory_.string()));
  PatternSums sums;
  ResetSums(sums);
  Recorder recorder;
  const std::optional<TableError> fault = ReadFarFieldTable(file, sums, recorder, recorder);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->Type, TableError::Kind::ReadFailure);
  EXPECT_EQ(fault->Line, 1);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"slice -90"}));
}
#endif

TEST_F(FarFieldReaderTest, SkipsCountWholeLinesAndSingleCharacters) {
  TokenFile file;
  ASSERT_TRUE(file.Open(WriteTable("lines.txt", {"one", "two", "three"})));
  SkipLines(file, 0);
  SkipChars(file, -3);
  EXPECT_EQ(file.SkipChar(), 'o');
  SkipLines(file, 1);
  SkipChars(file, 4);  // "two" and its CR
  EXPECT_EQ(file.SkipChar(), '\n');
  SkipLines(file, 5);
  EXPECT_EQ(file.SkipChar(), 26);
}

PatternSums ReadSums(const std::string& path) {
  TokenFile file;
  EXPECT_TRUE(file.Open(path));
  PatternSums sums;
  ResetSums(sums);
  UniformIntegration integration(200.0L, 1000.0L);
  NoReadingProgress silent;
  EXPECT_FALSE(ReadFarFieldTable(file, sums, integration, silent).has_value()) << path << ": " << file.Error().Token;
  return sums;
}

// The same numbers spelled every way the syntax allows (signs, exponents,
// leading zeros, more than 19 digits, hexadecimal azimuths, long runs of
// separators, tokens of 16 characters and more) give the very bits of the
// plain table: each token reads as the nearest extended real, however the
// reading finds and converts it.
TEST_F(FarFieldReaderTest, AwkwardSpellingsReadAsThePlainTable) {
  TableLayout layout = WithStep(1);
  layout.Gain = [](int e, int a) { return e == 0 && a == 0 ? 9.5 : -0.01 * ((a * 37 + e * 11) % 3000); };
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
      const double gain = layout.Gain(e, a);
      std::string row = separators[n % 4] + azimuths[n % 4](a);
      const double values[] = {gain - 3.01, gain - 3.02, gain};
      for (int k = 0; k < 3; ++k) row += separators[(n / 4 + k) % 4] + reals[(n + 3 * k) % std::size(reals)](values[k]);
      awkward[RowLine(layout, e, a)] = row;
    }
  }

  const PatternSums expected = ReadSums(WriteTable("plain.txt", plain));
  const PatternSums read = ReadSums(WriteTable("awkward.txt", awkward));
  EXPECT_EQ(read.StepSize, 1);
  EXPECT_TRUE(SameBits(read.GainSum, expected.GainSum));
  EXPECT_TRUE(SameBits(read.MaxGain, expected.MaxGain));
  EXPECT_TRUE(SameBits(read.BoresightGain, expected.BoresightGain));
  for (int i = 0; i < kAntennaElevationCount; ++i) {
    EXPECT_TRUE(SameBits(read.TemperatureSums[i], expected.TemperatureSums[i])) << i;
  }
}

}  // namespace
}  // namespace velk::testing
