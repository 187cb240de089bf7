// The Compute command on tables that are broken rather than wrong: cut short
// anywhere before the last row, random bytes, and hundreds of megabytes of
// junk. Each must end in one of the command's messages and the closing
// prompt, never in a results screen and never in a crash or a hang.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/shell/compute_fixture.h"

namespace velk::testing {
namespace {

constexpr std::string_view kMessages[] = {
    "Error at elevation = ",
    "Invalid step size = ",
    "Error in line ",
    "Error reading the file at line ",
};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The row that holds the command's message, or 0 when no row of 4 to 6 holds
// exactly one (the message lands on row 5, or row 4 after the step line).
int MessageRow(const Screen& screen) {
  int found = 0;
  for (int row = 4; row <= 6; ++row)
    for (std::string_view message : kMessages)
      if (StartsWith(RowText(screen, row), message)) {
        if (found != 0) return 0;
        found = row;
      }
  return found;
}

class ComputeFaultsTest : public ComputeFixture {
 protected:
  // A message, the reading line above it and the prompt; no results screen.
  void ExpectRejected(const Screen& screen, const std::string& what) {
    EXPECT_EQ(RowText(screen, 1), "Reading Far Field Pattern data.") << what;
    EXPECT_NE(MessageRow(screen), 0) << what << "\n" << ::testing::PrintToString(Picture(screen));
    EXPECT_EQ(RowText(screen, 24), "Press any key to continue.") << what;
  }

  std::string WriteBytes(const std::string& name, std::string_view bytes) {
    std::ofstream(PathOf(name), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return PathOf(name);
  }
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Byte offsets of the start of every line of a joined table.
std::vector<size_t> LineStarts(const std::string& text) {
  std::vector<size_t> starts = {0};
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(i + 1);
  return starts;
}

TEST_F(ComputeFaultsTest, ATableCutAnywhereBeforeItsLastRowIsRefused) {
  for (int step : {3, 2}) {
    const TableLayout layout = WithStep(step);
    const std::string whole = Joined(TableLines(layout));
    const std::vector<size_t> starts = LineStarts(whole);
    const size_t lastRow = starts[RowLine(layout, 90, 360 - step)];
    ASSERT_EQ(RowText(Compute(WriteBytes("whole.txt", whole)), 1).substr(0, 15), "average gain = ");

    // Every byte of the header, of the first slice's opening and first
    // rows, and of the row before the last up to the last row itself; the
    // start of every line of the first slice, of every elevation line, of
    // every 7th line of the last slice and of every 61st line (61 is prime
    // to every slice length, so these fall on every kind of row).
    std::vector<size_t> cuts;
    const size_t firstSliceEnd = static_cast<size_t>(ElevationLine(layout, -90 + step));
    const size_t lastSlice = static_cast<size_t>(ElevationLine(layout, 90));
    const size_t rowBeforeLast = starts[RowLine(layout, 90, 360 - 2 * step)];
    for (size_t at = 0; at < starts[RowLine(layout, -90, 3 * step)]; ++at) cuts.push_back(at);
    for (size_t line = RowLine(layout, -90, 3 * step); starts[line] < rowBeforeLast; ++line) {
      const bool elevationLine = (line - kTableHeaderLines) % SliceLines(layout) == 1;
      if (line < firstSliceEnd || elevationLine || (line >= lastSlice && line % 7 == 0) || line % 61 == 0)
        cuts.push_back(starts[line]);
    }
    for (size_t at = rowBeforeLast; at <= lastRow; ++at) cuts.push_back(at);
    // Inside the last row's azimuth: "357" cut to "3" or "35".
    const size_t azimuth = whole.find_first_not_of(' ', lastRow);
    cuts.push_back(azimuth + 1);
    cuts.push_back(azimuth + 2);

    for (size_t cut : cuts) {
      const std::string what = "step " + std::to_string(step) + ", cut at byte " + std::to_string(cut);
      ExpectRejected(Compute(WriteBytes("cut.txt", std::string_view(whole).substr(0, cut))), what);
      if (HasFailure()) return;
    }
  }
}

TEST_F(ComputeFaultsTest, TheMessageOfACutNamesWhereTheTableStopped) {
  const TableLayout layout = WithStep(3);
  const std::vector<std::string> lines = TableLines(layout);
  struct Case {
    int KeptLines;
    int MessageRow;
    std::string Message;
  };
  const Case cases[] = {
      {0, 5, "Error at elevation = -90"},
      // No rows at all: the 0 read at the end passes for the first row's
      // azimuth, and the second row's 0 is no step.
      {kTableHeaderLines + 3, 5, "Invalid step size = 0"},
      {RowLine(layout, -90, 3), 5, "Invalid step size = 0"},
      {RowLine(layout, -90, 6), 4, "Error at elevation = -90,  azimuth = 0"},
      {RowLine(layout, 0, 0) - 2, 5, "Error at elevation = 0,  azimuth = 0"},  // the 0 line passes its check
      {ElevationLine(layout, 30), 5, "Error at elevation = 30"},
      {RowLine(layout, 90, 357), 5, "Error at elevation = 90,  azimuth = 0"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> kept(lines.begin(), lines.begin() + c.KeptLines);
    const Screen screen = Compute(Write("cut.txt", kept));
    EXPECT_EQ(RowText(screen, c.MessageRow), c.Message) << c.KeptLines << " lines";
    EXPECT_EQ(MessageRow(screen), c.MessageRow) << c.KeptLines << " lines";
  }
}

TEST_F(ComputeFaultsTest, RandomBytesGiveAMessage) {
  std::mt19937 random(20060423);
  const std::vector<std::string> table = TableLines(WithStep(2));
  const std::string header = Joined({table.begin(), table.begin() + kTableHeaderLines + 3});
  for (int i = 0; i < 300; ++i) {
    std::string bytes(std::uniform_int_distribution<size_t>(0, 20000)(random), '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    // Half of them behind a well-formed header, so the rows are reached.
    if (i % 2 == 1) bytes = header + bytes;
    ExpectRejected(Compute(WriteBytes("junk.txt", bytes)), "random file " + std::to_string(i));
    if (HasFailure()) return;
  }
}

// 200 MB: once without a single CR, so that the first SkipLine runs through
// all of it, and once with CRs among the junk. Each block is one megabyte of
// random bytes written again and again.
TEST_F(ComputeFaultsTest, TwoHundredMegabytesOfJunkGiveAMessage) {
  constexpr int kMegabytes = 200;
  std::mt19937 random(1);
  std::string block(1 << 20, '\0');
  for (bool withLineEnds : {false, true}) {
    for (char& c : block) {
      c = static_cast<char>(random());
      if (!withLineEnds && (c == '\r' || c == 26)) c = 'x';  // 26 would end the skip as well
    }
    {
      std::ofstream out(PathOf("junk.txt"), std::ios::binary);
      for (int i = 0; i < kMegabytes; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
      ASSERT_TRUE(out.good());
    }
    const Screen screen = Compute(PathOf("junk.txt"));
    ExpectRejected(screen, withLineEnds ? "with line ends" : "without line ends");
    if (!withLineEnds) {
      EXPECT_EQ(RowText(screen, 5), "Error at elevation = -90");
    }
    std::filesystem::remove(PathOf("junk.txt"));
  }
}

TEST_F(ComputeFaultsTest, AFileRemovedBetweenTwoComputesIsMissingTheSecondTime) {
  const std::string path = Write("3D.txt", TableLines(WithStep(3)));
  EXPECT_EQ(RowText(Compute(path), 1).substr(0, 15), "average gain = ");
  std::filesystem::remove(path);
  const Screen screen = Compute(path);
  EXPECT_EQ(RowText(screen, 3), "\"" + path + "\" file not found.");
  EXPECT_EQ(RowText(screen, 5), "Only 8+3 DOS filenames can be used.");
}

}  // namespace
}  // namespace velk::testing
