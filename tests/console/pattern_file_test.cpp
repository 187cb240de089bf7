/*
 * Checks a reader that takes integers, reals, single characters and line ends from a text file in
 * sequence. The fixture supplies a temporary directory, Write puts exact bytes into it, and the
 * returned path goes to Open. Number reads skip the white space in front of a token and leave what
 * follows it, so the calls in a test have to follow the order of the text. A malformed token
 * yields 0 and reading goes on behind it, while the first error is kept until the next Open.
 */
#include "console/pattern_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

namespace velk {
namespace {

namespace fs = std::filesystem;

// The directory is made before each test and removed with its contents afterwards. A PatternFile
// is a local of the test body, so it is destroyed, and its file closed, before TearDown deletes
// the directory.
class PatternFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // MinGW has no mkdtemp; a name taken by another run is simply passed by.
    for (unsigned attempt = std::random_device{}();; ++attempt) {
      const fs::path candidate = fs::temp_directory_path() / ("velk-pattern-" + std::to_string(attempt));
      // The call returns false when the directory already exists, and the loop tries the next
      // number. Other failures, such as a missing parent, throw and so do not keep the loop
      // running.
      if (fs::create_directory(candidate)) {
        directory_ = candidate;
        break;
      }
    }
#else
    std::string pattern = (fs::temp_directory_path() / "velk-pattern-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so the string must be writable and the
    // directory name is taken from it only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
#endif
  }
  void TearDown() override { fs::remove_all(directory_); }

  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = (directory_ / name).string();
    // Binary mode keeps CR and LF exactly as given on every platform. The temporary stream is
    // destroyed at the end of the statement, so the content is on file before the path is handed
    // out.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  fs::path directory_;
};

TEST_F(PatternFileTest, IntegerLeavesTheLineEndUnread) {
  PatternFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "  -90\r\n")));
  EXPECT_EQ(file.ReadInteger(), -90);
  // The number ends in front of the CR, so both line end characters are still there to read. After
  // them SkipChar reports the end of the file as 26.
  EXPECT_EQ(file.SkipChar(), 13);
  EXPECT_EQ(file.SkipChar(), 10);
  EXPECT_EQ(file.SkipChar(), 26);
  EXPECT_FALSE(file.Failed());
}

TEST_F(PatternFileTest, EndOfFileReadsZeroWithoutError) {
  PatternFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "7 \r\n")));
  EXPECT_EQ(file.ReadInteger(), 7);
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_EQ(file.ReadReal(), 0.0L);
  // Skipping a line at the end of the file does nothing, and 26 comes back as often as it is asked
  // for.
  file.SkipLine();
  EXPECT_EQ(file.SkipChar(), 26);
  EXPECT_EQ(file.SkipChar(), 26);
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_FALSE(file.Failed());

  ASSERT_TRUE(file.Open(Write("empty.txt", "")));
  file.SkipLine();
  EXPECT_EQ(file.ReadReal(), 0.0L);
  EXPECT_EQ(file.SkipChar(), 26);
  EXPECT_FALSE(file.Failed());
}

TEST_F(PatternFileTest, PointIsAFormatErrorOnlyForIntegers) {
  PatternFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "12.0 12.0\r\n")));
  EXPECT_EQ(file.ReadInteger(), 0);
  ASSERT_TRUE(file.Failed());
  EXPECT_EQ(file.Error().kind, InputError::Kind::Format);
  EXPECT_EQ(file.Error().Token, "12.0");
  EXPECT_EQ(file.Error().Line, 1);
  // The refused token was taken whole, so this reads the second 12.0 and not a leftover ".0".
  EXPECT_EQ(file.ReadReal(), 12.0L);
}

TEST_F(PatternFileTest, LineFeedAloneIsNoLineEnd) {
  PatternFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "header\n1 2.5\n-3\n")));
  // SkipLine looks for a CR. This text has none, so one call runs through to the end of the file.
  file.SkipLine();
  EXPECT_EQ(file.SkipChar(), 26);

  ASSERT_TRUE(file.Open(Write("b.txt", "1\n2.5\n\n\t-3\n")));
  // For the number reads a line feed is white space like a blank or a tab, so the same kind of
  // text gives its numbers normally.
  EXPECT_EQ(file.ReadInteger(), 1);
  EXPECT_EQ(file.ReadReal(), 2.5L);
  EXPECT_EQ(file.ReadInteger(), -3);
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_FALSE(file.Failed());
}

TEST_F(PatternFileTest, SkipLineTakesCarriageReturnAndOneLineFeed) {
  PatternFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "one\r\n\ntwo\rX\r\r\nY")));
  file.SkipLine();
  EXPECT_EQ(file.SkipChar(), 10);  // only the first LF belongs to the line end
  file.SkipLine();
  EXPECT_EQ(file.SkipChar(), 'X');
  // The first call takes the CR directly behind the X, which no LF follows; the second takes the
  // CR LF pair. A lone CR is a full line end.
  file.SkipLine();
  file.SkipLine();
  EXPECT_EQ(file.SkipChar(), 'Y');
  file.SkipLine();
  EXPECT_EQ(file.SkipChar(), 26);
}

TEST_F(PatternFileTest, CharacterTwentySixEndsTheText) {
  PatternFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "head\x1a line\r\n12\x1a 5\r\n")));
  file.SkipLine();
  file.SkipLine();  // stops in front of 26 every time
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_EQ(file.ReadReal(), 0.0L);
  EXPECT_EQ(file.SkipChar(), 26);  // only SkipChar takes it
  // Once SkipChar has taken the 26, the text behind it can be read again: this call drops " line"
  // and its line end.
  file.SkipLine();
  EXPECT_EQ(file.ReadInteger(), 12);  // the run ends at 26
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_EQ(file.SkipChar(), 26);
  EXPECT_EQ(file.ReadInteger(), 5);
  EXPECT_FALSE(file.Failed());
}

// An integer run is cut at 32 characters and a real one at 64. The first 32 of the 40 digits are
// refused, and the other eight are read as a number of their own. Of the 70 ones, six are left
// after the cut.
TEST_F(PatternFileTest, LongRunsAreCutAndTheRestIsReadNext) {
  const std::string digits40 = "1234567890123456789012345678901234567890";
  PatternFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", digits40 + " " + std::string(70, '1') + "\r\n")));
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_EQ(file.Error().kind, InputError::Kind::Format);
  EXPECT_EQ(file.Error().Token, digits40.substr(0, 32));
  EXPECT_EQ(file.ReadInteger(), 34567890);
  EXPECT_EQ(file.ReadReal(), std::strtold(std::string(64, '1').c_str(), nullptr));
  EXPECT_EQ(file.ReadReal(), 111111.0L);
  EXPECT_EQ(file.SkipChar(), 13);
}

TEST_F(PatternFileTest, ErrorKeepsKindTokenAndLineOfTheFirstOne) {
  PatternFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "title\r\n1 2\n3\r\n\r\n  x7 8q\r\n9\r\n")));
  file.SkipLine();
  EXPECT_EQ(file.ReadInteger(), 1);
  EXPECT_EQ(file.ReadInteger(), 2);
  EXPECT_EQ(file.ReadInteger(), 3);
  EXPECT_FALSE(file.Failed());
  // Two bad tokens follow each other, x7 as an integer and 8q as a real. Both give 0, but only x7
  // may remain in the error, and the 9 behind them is still read.
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_EQ(file.ReadReal(), 0.0L);
  EXPECT_EQ(file.ReadInteger(), 9);
  ASSERT_TRUE(file.Failed());
  EXPECT_EQ(file.Error().kind, InputError::Kind::Format);
  EXPECT_EQ(file.Error().Token, "x7");
  EXPECT_EQ(file.Error().Line, 4);  // three CRs before it; the LF alone counts not

  // SkipChar and SkipLine count the CRs they take as well.
  ASSERT_TRUE(file.Open(Write("b.txt", "\r\r\nab\rc 1e\r\n")));
  // Opening another file drops the error of the one before and starts the line count again at 1.
  EXPECT_FALSE(file.Failed());
  EXPECT_EQ(file.SkipChar(), 13);
  file.SkipLine();
  file.SkipLine();
  EXPECT_EQ(file.ReadReal(), 0.0L);  // "c"
  EXPECT_EQ(file.ReadReal(), 0.0L);  // "1e"
  EXPECT_EQ(file.Error().Token, "c");
  EXPECT_EQ(file.Error().Line, 4);
}

TEST_F(PatternFileTest, ReadErrorIsAnInputError) {
  // Reading /proc/self/mem from offset 0 fails with EIO: page 0 is never
  // mapped. It is a regular file, so it gets past the open.
  PatternFile file;
  if (!file.Open("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
  EXPECT_EQ(file.ReadInteger(), 0);
  ASSERT_TRUE(file.Failed());
  EXPECT_EQ(file.Error().kind, InputError::Kind::Read);
  EXPECT_EQ(file.Error().Line, 1);
  // After a failed read the reader behaves as at the end of the file.
  EXPECT_EQ(file.SkipChar(), 26);
}

// Tokens and line ends placed on every offset around the block boundaries
// of the reader (64 KiB blocks): the split must never show.
TEST_F(PatternFileTest, TokensAndLineEndsAcrossBlockBoundaries) {
  constexpr size_t kBoundary = 64 * 1024;
  for (size_t boundary : {kBoundary, 2 * kBoundary}) {
    for (int shift = -8; shift <= 8; ++shift) {
      const std::string tail = "123456 -7.25e1\r\n\r\nZ";
      // The blanks place the tail around the boundary. With shift 0 it starts four bytes ahead, so
      // the integer splits into 1234 and 56; with shift -8 it starts twelve bytes ahead and the
      // split falls inside the real. A negative shift wraps in the unsigned sum and still comes
      // out right.
      std::string content(boundary + shift - 4, ' ');
      content += tail;
      PatternFile file;
      ASSERT_TRUE(file.Open(Write("a.txt", content)));
      EXPECT_EQ(file.ReadInteger(), 123456) << boundary << " " << shift;
      EXPECT_EQ(file.ReadReal(), -72.5L) << boundary << " " << shift;
      file.SkipLine();
      // The first call ended the line of the numbers, this one the empty line in front of the Z.
      file.SkipLine();
      EXPECT_EQ(file.SkipChar(), 'Z') << boundary << " " << shift;
      EXPECT_FALSE(file.Failed());
    }
  }
}

TEST_F(PatternFileTest, LargeTableReadsEveryToken) {
  // About 1.5 MB of rows "azimuth real real real", line ends CR LF.
  std::string content = "header line\r\n";
  for (int row = 0; row < 40000; ++row) {
    // Row 100 becomes "100", a tab, "100.5 -0.3  -100e-2  extra", so tabs, single and double
    // blanks all separate tokens.
    content += std::to_string(row % 360) + "\t" + std::to_string(row) + ".5 -0." +
               std::to_string(row % 97) + "  " + std::to_string(-row) + "e-2  extra\r\n";
  }
  PatternFile file;
  ASSERT_TRUE(file.Open(Write("big.txt", content)));
  file.SkipLine();
  for (int row = 0; row < 40000; ++row) {
    // ASSERT stops at the first wrong row; one lost token would shift all later reads and flood
    // the output.
    ASSERT_EQ(file.ReadInteger(), row % 360) << row;
    ASSERT_EQ(file.ReadReal(), std::strtold((std::to_string(row) + ".5").c_str(), nullptr)) << row;
    ASSERT_EQ(file.ReadReal(), std::strtold(("-0." + std::to_string(row % 97)).c_str(), nullptr)) << row;
    ASSERT_EQ(file.ReadReal(), std::strtold((std::to_string(-row) + "e-2").c_str(), nullptr)) << row;
    // Drops the "extra" that no read asked for; without this the next ReadInteger would meet it.
    file.SkipLine();
  }
  EXPECT_EQ(file.SkipChar(), 26);
  EXPECT_FALSE(file.Failed());
}

// Devices, pipes and the descriptor count are the system's own; the Windows
// ones are in windows_pattern_file_test.cpp.
#ifndef _WIN32
TEST_F(PatternFileTest, OnlyRegularFilesOpen) {
  const std::string fifo = (directory_ / "fifo").string();
  // Opening a pipe for reading normally blocks until a writer comes, so Open has to refuse this
  // one without waiting.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const char* names[] = {"/dev/zero", "/dev/null", "/nonexistent/3D.txt", ""};
  PatternFile file;
  for (const std::string& name : {directory_.string(), fifo, (directory_ / "missing.txt").string()}) {
    EXPECT_FALSE(file.Open(name)) << name;
    EXPECT_FALSE(file.IsOpen()) << name;
  }
  for (const char* name : names) {
    EXPECT_FALSE(file.Open(name)) << name;
    EXPECT_FALSE(file.IsOpen()) << name;
  }
  // A NUL inside the name would otherwise open the file named by its start.
  const std::string path = Write("a.txt", "1");
  EXPECT_FALSE(file.Open(path + std::string(1, '\0') + "junk"));
}

#endif

TEST_F(PatternFileTest, NameIsCutToSeventyNineCharacters) {
  const std::string prefix = (directory_ / "").string();
  ASSERT_LT(prefix.size(), 70u);
  // The name is filled up to exactly 79 characters. The check above leaves at least ten of them
  // for the file name. With "-ignored" added, Open finds the file only if it cuts at 79.
  const std::string name = prefix + std::string(79 - prefix.size(), 'n');
  Write(name.substr(prefix.size()), "42");
  PatternFile file;
  ASSERT_TRUE(file.Open(name + "-ignored"));
  EXPECT_EQ(file.ReadInteger(), 42);
}

TEST_F(PatternFileTest, ReopensAfterCloseFromTheFirstByte) {
  const std::string path = Write("a.txt", "x 5\r\n");
  PatternFile file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_TRUE(file.Failed());
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  // A second Close in a row must do no harm.
  file.Close();
  ASSERT_TRUE(file.Open(path));
  EXPECT_FALSE(file.Failed());
  // The x was consumed as a bad integer the first time; getting it again shows that reading
  // restarts at the first byte.
  EXPECT_EQ(file.SkipChar(), 'x');
  EXPECT_EQ(file.ReadInteger(), 5);
  EXPECT_FALSE(file.Failed());
}

#ifndef _WIN32
TEST_F(PatternFileTest, DestructorClosesTheFile) {
  // Listing the directory opens a descriptor of its own, which is in every count alike, so only
  // the differences matter.
  auto openDescriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
  };
  const std::string path = Write("a.txt", "1");
  const auto before = openDescriptors();
  {
    PatternFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(openDescriptors(), before + 1);
  }
  EXPECT_EQ(openDescriptors(), before);
}
#endif

}  // namespace
}  // namespace velk
