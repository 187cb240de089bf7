// The token file: tokens, line ends, the end of the file, blocks, names
// that do not open, and sticky errors.
#include "token_file/token_file.h"
#include "tests/support/scratch_folder.h"

#include "numbers/number_syntax.h"
#include "tests/support/same_bits.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/posix/failing_reads.h"
#endif

#include <gtest/gtest.h>

namespace velk {
namespace {

namespace fs = std::filesystem;

using TokenFileTest = testing::ScratchFolderTest;

TEST_F(TokenFileTest, IntegerLeavesTheLineEndUnread) {
  TokenFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "  -90\r\n")));
  EXPECT_EQ(file.ReadInteger(), -90);
  EXPECT_EQ(file.SkipChar(), 13);
  EXPECT_EQ(file.SkipChar(), 10);
  EXPECT_EQ(file.SkipChar(), 26);
  EXPECT_FALSE(file.Failed());
}

// A row read whole gives what the single reads give (ReadInteger, two
// SkipReal, ReadReal, SkipLine): the integer, the gain's bits, the line and
// the next token. Any other row is refused with nothing taken, and the
// single reads then meet it as they always did.
TEST_F(TokenFileTest, ARowReadWholeIsTheSingleReadsAndAnyOtherRowIsLeftToThem) {
  constexpr int32_t kNone = TokenFile::kNoHundredths;
  struct Case {
    const char* Row;
    bool Whole;
    int32_t Hundredths;  // the gain's, for a row read whole
  } const cases[] = {
      {"    0    -11.03    -11.04     -8.02\r\n", true, -802},
      {"        2      -40.51      -11.38      -11.37\r\n", true, -1137},
      {"359 0.5 -0.25 12.08 trailing words\r\n", true, 1208},
      {"\t7\t1.\t.5\t+3.25\r", true, 325},
      {"-65536 1.0 1.0 -0.00\r\n", true, kNone},  // a negative zero keeps its sign
      {"1 1 1 0.00\r\n", true, 0},
      {"1 1 1 7\r\n", true, 700},
      {"1 1 1 -.5\r\n", true, -50},
      {"1 1 1 -3.\r\n", true, -300},
      {"1 1 1 -12.340\r\n", true, kNone},  // three decimals
      {"1 1 1 10000000.00\r\n", true, 1000000000},
      {"1 1 1 -10000000.01\r\n", true, kNone},
      {"1 1 1 99999999999999999999\r\n", false, kNone},  // more digits than are exact
      {"    0\r\n    -11.03    -11.04     -8.02\r\n", false, kNone},  // a line end between its tokens
      {"    0\n    -11.03    -11.04     -8.02\r\n", false, kNone},    // a lone LF between them
      {"    0 \x1a   -11.03    -11.04     -8.02\r\n", false, kNone},  // the end of the text
      {"    0    -11.03    -11.04     -8.0x\r\n", false, kNone},      // a gain that is no number
      {"    0    -11.03    1e1     -8.02\r\n", false, kNone},         // an exponent
      {"    0    -11.03    -11.04     1e1\r\n", false, kNone},
      {"    $10    -11.03    -11.04     -8.02\r\n", true, -802},     // hexadecimal, as ReadInteger takes it
      {"    1.5    -11.03    -11.04     -8.02\r\n", false, kNone},    // an integer that is not one
      {"    99999999999    -11.03    -11.04     -8.02\r\n", false, kNone},
      {"    0    -11.03    -11.04     0.12345678901234567890\r\n", false, kNone},  // no exact value
      {"    0                                  -11.03    -11.04     -8.02\r\n", false, kNone},  // past 64 bytes
      {"    0    -11.03    -11.04\r\n", false, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Row);
    const std::string text = std::string("x\r\n") + c.Row + "  42 \r\n" + std::string(80, ' ') + "\r\n";
    TokenFile single;
    ASSERT_TRUE(single.Open(Write("single.txt", text)));
    single.SkipLine();
    const int32_t integer = single.ReadInteger();
    single.SkipReal();
    single.SkipReal();
    const long double gain = single.ReadReal();
    single.SkipLine();

    TokenFile whole;
    ASSERT_TRUE(whole.Open(Write("whole.txt", text)));
    whole.SkipLine();
    int32_t wholeInteger = -1;
    long double wholeGain = -1.0L;
    int32_t hundredths = -1;
    ASSERT_EQ(whole.ReadPlainRow(wholeInteger, wholeGain, hundredths), c.Whole);
    if (c.Whole) {
      EXPECT_FALSE(single.Failed());
      EXPECT_EQ(wholeInteger, integer);
      EXPECT_EQ(hundredths, c.Hundredths);
      // Given as hundredths, the gain is not written; its value is theirs
      // divided by 100, rounded once.
      if (hundredths == kNone) {
        EXPECT_TRUE(testing::SameBits(wholeGain, gain));
      } else {
        EXPECT_EQ(wholeGain, -1.0L);
        EXPECT_TRUE(testing::SameBits(static_cast<long double>(hundredths) / 100.0L, gain));
      }
      EXPECT_EQ(whole.ReadInteger(), 42);
      EXPECT_EQ(single.ReadInteger(), 42);
    } else {
      // Nothing taken: the single reads from here meet what they met above.
      EXPECT_EQ(wholeInteger, -1);
      EXPECT_EQ(whole.ReadInteger(), integer);
      whole.SkipReal();
      whole.SkipReal();
      EXPECT_TRUE(testing::SameBits(whole.ReadReal(), gain));
      whole.SkipLine();
      EXPECT_EQ(whole.Failed(), single.Failed());
      EXPECT_EQ(whole.Error().Token, single.Error().Token);
      EXPECT_EQ(whole.Error().Line, single.Error().Line);
    }
  }
}

// After a row read whole, its line's end is taken as SkipLine takes it: a
// CR with the LF after it, a CR alone, or nothing in front of a 26. The
// next byte, and the line of a token that fails after it, are those of the
// single reads.
TEST_F(TokenFileTest, ARowReadWholeEndsItsLineAsSkipLine) {
  const char* const afters[] = {"\r\nX", "\rX", "\r\rX", "  words\nmore\r\n\nX", " \x1a\r\nX", "\x1a"};
  for (const char* after : afters) {
    SCOPED_TRACE(after);
    const std::string text = std::string("x\r\n  1  2.5  -3.25  7.75") + after + std::string(80, ' ') + "\r\nY\r\n";
    for (int skipped = 0; skipped < 2; ++skipped) {
      TokenFile single;
      ASSERT_TRUE(single.Open(Write("single.txt", text)));
      single.SkipLine();
      single.ReadInteger();
      single.SkipReal();
      single.SkipReal();
      single.ReadReal();
      single.SkipLine();
      TokenFile whole;
      ASSERT_TRUE(whole.Open(Write("whole.txt", text)));
      whole.SkipLine();
      int32_t integer;
      long double last;
      int32_t hundredths;
      ASSERT_TRUE(whole.ReadPlainRow(integer, last, hundredths));
      EXPECT_EQ(hundredths, 775);
      if (skipped == 1) {
        EXPECT_EQ(whole.SkipChar(), single.SkipChar());
      } else {
        whole.ReadInteger();
        single.ReadInteger();
        EXPECT_EQ(whole.Failed(), single.Failed());
        EXPECT_EQ(whole.Error().Token, single.Error().Token);
        EXPECT_EQ(whole.Error().Line, single.Error().Line);
      }
    }
  }
}

TEST_F(TokenFileTest, EndOfFileReadsZeroWithoutError) {
  TokenFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "7 \r\n")));
  EXPECT_EQ(file.ReadInteger(), 7);
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_EQ(file.ReadReal(), 0.0L);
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

TEST_F(TokenFileTest, PointIsAFormatErrorOnlyForIntegers) {
  TokenFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "12.0 12.0\r\n")));
  EXPECT_EQ(file.ReadInteger(), 0);
  ASSERT_TRUE(file.Failed());
  EXPECT_EQ(file.Error().Type, InputError::Kind::Format);
  EXPECT_EQ(file.Error().Token, "12.0");
  EXPECT_EQ(file.Error().Line, 1);
  EXPECT_EQ(file.ReadReal(), 12.0L);
}

TEST_F(TokenFileTest, LineFeedAloneIsNoLineEnd) {
  TokenFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "header\n1 2.5\n-3\n")));
  file.SkipLine();
  EXPECT_EQ(file.SkipChar(), 26);

  ASSERT_TRUE(file.Open(Write("b.txt", "1\n2.5\n\n\t-3\n")));
  EXPECT_EQ(file.ReadInteger(), 1);
  EXPECT_EQ(file.ReadReal(), 2.5L);
  EXPECT_EQ(file.ReadInteger(), -3);
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_FALSE(file.Failed());
}

TEST_F(TokenFileTest, SkipLineTakesCarriageReturnAndOneLineFeed) {
  TokenFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "one\r\n\ntwo\rX\r\r\nY")));
  file.SkipLine();
  EXPECT_EQ(file.SkipChar(), 10);  // only the first LF belongs to the line end
  file.SkipLine();
  EXPECT_EQ(file.SkipChar(), 'X');
  file.SkipLine();
  file.SkipLine();
  EXPECT_EQ(file.SkipChar(), 'Y');
  file.SkipLine();
  EXPECT_EQ(file.SkipChar(), 26);
}

// Every byte a reader gets, SkipChar by SkipChar, up to the end.
std::string AllChars(TokenFile& file) {
  std::string bytes;
  for (unsigned char c; (c = file.SkipChar()) != 26;) bytes += static_cast<char>(c);
  return bytes;
}

// With any line ends, LF alone, CR alone and CR LF each read as CR LF, from
// a file or from memory, also where a CR LF is cut by the end of a block;
// in memory the format's own line ends read as the file does.
TEST_F(TokenFileTest, AnyLineEndsReadAsCarriageReturnLineFeed) {
  // The reader takes 32768 bytes a block in this mode: a CR as the last of
  // the first, its LF the first of the next.
  const std::string cut = std::string(32767, 'a') + "\r\nb\nc";
  const struct {
    std::string Text, AsCrLf;
  } cases[] = {
      {"one\ntwo\n", "one\r\ntwo\r\n"},
      {"one\rtwo\r", "one\r\ntwo\r\n"},
      {"one\r\ntwo\n\rthree\n\nfour", "one\r\ntwo\r\n\r\nthree\r\n\r\nfour"},
      {"\n\r\n\r", "\r\n\r\n\r\n"},
      {cut, std::string(32767, 'a') + "\r\nb\r\nc"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.substr(0, 20));
    TokenFile file;
    ASSERT_TRUE(file.Open(Write("a.txt", c.Text), LineEnds::kAny));
    EXPECT_EQ(AllChars(file), c.AsCrLf);
    file.OpenText(c.Text, LineEnds::kAny);
    EXPECT_EQ(AllChars(file), c.AsCrLf);
    file.OpenText(c.Text);
    EXPECT_EQ(AllChars(file), c.Text);
  }
}

// The plain rule, a byte at a time: CR LF, CR alone and LF alone each give
// CR LF.
std::string PlainCarriageReturnLineEnds(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// Text that is its CR LF form in long stretches is kept as it stands and
// only the rest converted: every placement of a lone CR, a lone LF, CR LF
// and LF CR against the groups of 16 bytes and the blocks of 32768 reads as
// the plain rule says, from a file and from memory.
TEST_F(TokenFileTest, AnyLineEndsAtEveryPlacementReadAsThePlainRule) {
  const std::string rows = [] {
    std::string text;
    for (int i = 0; i < 6; ++i) text += "  12  -3.50\r\n";
    return text;
  }();
  const std::string odd[] = {"\r", "\n", "\r\n", "\n\r", "\r\r\n", "\n\n", "x"};
  std::vector<std::string> texts;
  for (const std::string& piece : odd) {
    for (size_t at = 0; at <= 40; ++at) {
      std::string text = rows;
      text.insert(at, piece);
      texts.push_back(text);
      texts.push_back(piece + text);
      texts.push_back(text + piece);
    }
    // Across the first block's end, in each of its last and the next bytes.
    for (size_t before = 32760; before <= 32770; ++before) {
      std::string text = std::string(before / 2, 'a') + "\r\n";
      text.resize(before, 'b');
      texts.push_back(text + piece + rows);
    }
  }
  // Many usual rows, shifted so that each of their bytes meets the block's
  // end once.
  for (size_t shift = 0; shift < 13; ++shift) {
    std::string text(shift, 'a');
    while (text.size() < 33000) text += "  12  -3.50\r\n";
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text.size() > 80 ? text.substr(text.size() - 80) : text));
    const std::string expected = PlainCarriageReturnLineEnds(text);
    TokenFile file;
    ASSERT_TRUE(file.Open(Write("a.txt", text), LineEnds::kAny));
    ASSERT_EQ(AllChars(file), expected);
    file.OpenText(text, LineEnds::kAny);
    ASSERT_EQ(AllChars(file), expected);
  }
}

// Lines are counted in the text's own lines, whatever ends them; the
// format's rule still takes an LF alone as no line end.
TEST_F(TokenFileTest, AFaultsLineCountsAnyLineEnd) {
  const struct {
    std::string Text;
    LineEnds Ends;
    int Line;
  } cases[] = {
      {"1\n2\nx\n", LineEnds::kAny, 3},
      {"1\r2\rx\r", LineEnds::kAny, 3},
      {"1\r\n\n2\rx", LineEnds::kAny, 4},
      {"1\n2\nx\n", LineEnds::kCarriageReturn, 1},
  };
  for (const auto& c : cases) {
    for (bool inMemory : {false, true}) {
      TokenFile file;
      if (inMemory) {
        file.OpenText(c.Text, c.Ends);
      } else {
        ASSERT_TRUE(file.Open(Write("a.txt", c.Text), c.Ends));
      }
      EXPECT_EQ(file.ReadInteger(), 1);
      EXPECT_EQ(file.ReadInteger(), 2);
      file.ReadInteger();
      ASSERT_TRUE(file.Failed());
      EXPECT_EQ(file.Error().Token, "x");
      EXPECT_EQ(file.Error().Line, c.Line) << c.Text;
    }
  }
}

TEST_F(TokenFileTest, CharacterTwentySixEndsTheText) {
  TokenFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "head\x1a line\r\n12\x1a 5\r\n")));
  file.SkipLine();
  file.SkipLine();  // stops in front of 26 every time
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_EQ(file.ReadReal(), 0.0L);
  EXPECT_EQ(file.SkipChar(), 26);  // only SkipChar takes it
  file.SkipLine();
  EXPECT_EQ(file.ReadInteger(), 12);  // the run ends at 26
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_EQ(file.SkipChar(), 26);
  EXPECT_EQ(file.ReadInteger(), 5);
  EXPECT_FALSE(file.Failed());
}

TEST_F(TokenFileTest, LongRunsAreCutAndTheRestIsReadNext) {
  const std::string digits40 = "1234567890123456789012345678901234567890";
  TokenFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", digits40 + " " + std::string(70, '1') + "\r\n")));
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_EQ(file.Error().Type, InputError::Kind::Format);
  EXPECT_EQ(file.Error().Token, digits40.substr(0, 32));
  EXPECT_EQ(file.ReadInteger(), 34567890);
  EXPECT_EQ(file.ReadReal(), std::strtold(std::string(64, '1').c_str(), nullptr));
  EXPECT_EQ(file.ReadReal(), 111111.0L);
  EXPECT_EQ(file.SkipChar(), 13);
}

TEST_F(TokenFileTest, ErrorKeepsKindTokenAndLineOfTheFirstOne) {
  TokenFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "title\r\n1 2\n3\r\n\r\n  x7 8q\r\n9\r\n")));
  file.SkipLine();
  EXPECT_EQ(file.ReadInteger(), 1);
  EXPECT_EQ(file.ReadInteger(), 2);
  EXPECT_EQ(file.ReadInteger(), 3);
  EXPECT_FALSE(file.Failed());
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_EQ(file.ReadReal(), 0.0L);
  EXPECT_EQ(file.ReadInteger(), 9);
  ASSERT_TRUE(file.Failed());
  EXPECT_EQ(file.Error().Type, InputError::Kind::Format);
  EXPECT_EQ(file.Error().Token, "x7");
  EXPECT_EQ(file.Error().Line, 4);  // three CRs before it; the LF alone counts not

  // SkipChar and SkipLine count the CRs they take as well.
  ASSERT_TRUE(file.Open(Write("b.txt", "\r\r\nab\rc 1e\r\n")));
  EXPECT_FALSE(file.Failed());
  EXPECT_EQ(file.SkipChar(), 13);
  file.SkipLine();
  file.SkipLine();
  EXPECT_EQ(file.ReadReal(), 0.0L);  // "c"
  EXPECT_EQ(file.ReadReal(), 0.0L);  // "1e"
  EXPECT_EQ(file.Error().Token, "c");
  EXPECT_EQ(file.Error().Line, 4);
}

// Tokens and line ends placed on every offset around the block boundaries
// of the reader (64 KiB blocks): the split must never show.
TEST_F(TokenFileTest, TokensAndLineEndsAcrossBlockBoundaries) {
  constexpr size_t kBoundary = 64 * 1024;
  for (size_t boundary : {kBoundary, 2 * kBoundary}) {
    for (int shift = -8; shift <= 8; ++shift) {
      const std::string tail = "123456 -7.25e1\r\n\r\nZ";
      std::string content(boundary + shift - 4, ' ');
      content += tail;
      TokenFile file;
      ASSERT_TRUE(file.Open(Write("a.txt", content)));
      EXPECT_EQ(file.ReadInteger(), 123456) << boundary << " " << shift;
      EXPECT_EQ(file.ReadReal(), -72.5L) << boundary << " " << shift;
      file.SkipLine();
      file.SkipLine();
      EXPECT_EQ(file.SkipChar(), 'Z') << boundary << " " << shift;
      EXPECT_FALSE(file.Failed());
    }
  }
}

TEST_F(TokenFileTest, ALargeFileReadsEveryToken) {
  // About 1.5 MB of rows "azimuth real real real", line ends CR LF.
  std::string content = "header line\r\n";
  for (int row = 0; row < 40000; ++row) {
    content += std::to_string(row % 360) + "\t" + std::to_string(row) + ".5 -0." +
               std::to_string(row % 97) + "  " + std::to_string(-row) + "e-2  extra\r\n";
  }
  TokenFile file;
  ASSERT_TRUE(file.Open(Write("big.txt", content)));
  file.SkipLine();
  for (int row = 0; row < 40000; ++row) {
    ASSERT_EQ(file.ReadInteger(), row % 360) << row;
    ASSERT_EQ(file.ReadReal(), std::strtold((std::to_string(row) + ".5").c_str(), nullptr)) << row;
    ASSERT_EQ(file.ReadReal(), std::strtold(("-0." + std::to_string(row % 97)).c_str(), nullptr)) << row;
    ASSERT_EQ(file.ReadReal(), std::strtold((std::to_string(-row) + "e-2").c_str(), nullptr)) << row;
    file.SkipLine();
  }
  EXPECT_EQ(file.SkipChar(), 26);
  EXPECT_FALSE(file.Failed());
}

// Devices, pipes, the kernel's files and the descriptor count are the
// system's own; the Windows ones are in windows/token_file_test.cpp.
#ifndef _WIN32
TEST_F(TokenFileTest, OnlyRegularFilesOpen) {
  const std::string fifo = (directory_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The kernel's files are regular files to stat, but a read of one may
  // block (/proc/kmsg), fail (/proc/self/mem) or never end; where a name
  // leads to one matters, not how it reads.
  const std::string status = (directory_ / "status.txt").string();
  fs::create_symlink("/proc/self/status", status);
  const std::string names[] = {
      directory_.string(), fifo, (directory_ / "missing.txt").string(), "/dev/zero", "/dev/null",
      "/nonexistent/3D.txt", "", "/proc/self/status", "/proc/self/mem", "/proc/kmsg", status,
      "/sys/kernel/uevent_seqnum", "/sys/fs/cgroup/cgroup.controllers", "/dev/pts/ptmx",
  };
  TokenFile file;
  for (const std::string& name : names) {
    EXPECT_FALSE(file.Open(name)) << name;
    EXPECT_FALSE(file.IsOpen()) << name;
  }
  // A NUL inside the name would otherwise open the file named by its start.
  const std::string path = Write("a.txt", "1");
  EXPECT_FALSE(file.Open(path + std::string(1, '\0') + "junk"));
  // A file in memory (tmpfs) is a file all the same.
  const fs::path inMemory = fs::path("/dev/shm") / ("velk-" + std::to_string(::getpid()) + ".txt");
  if (std::ofstream(inMemory).good()) {
    EXPECT_TRUE(file.Open(inMemory.string())) << inMemory;
    file.Close();
    fs::remove(inMemory);
  }
}

TEST_F(TokenFileTest, ReadErrorIsAnInputError) {
  TokenFile file;
  ASSERT_NO_FATAL_FAILURE(testing::OpenWithFailingReads(file, Write("a.txt", "12 13\r\n"), directory_.string()));
  EXPECT_EQ(file.ReadInteger(), 0);
  ASSERT_TRUE(file.Failed());
  EXPECT_EQ(file.Error().Type, InputError::Kind::Read);
  EXPECT_EQ(file.Error().Line, 1);
  EXPECT_EQ(file.SkipChar(), 26);
}

#endif

TEST_F(TokenFileTest, ReopensAfterCloseFromTheFirstByte) {
  const std::string path = Write("a.txt", "x 5\r\n");
  TokenFile file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_TRUE(file.Failed());
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  file.Close();
  ASSERT_TRUE(file.Open(path));
  EXPECT_FALSE(file.Failed());
  EXPECT_EQ(file.SkipChar(), 'x');
  EXPECT_EQ(file.ReadInteger(), 5);
  EXPECT_FALSE(file.Failed());
}

#ifndef _WIN32
TEST_F(TokenFileTest, DestructorClosesTheFile) {
  auto openDescriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
  };
  const std::string path = Write("a.txt", "1");
  const auto before = openDescriptors();
  {
    TokenFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(openDescriptors(), before + 1);
  }
  EXPECT_EQ(openDescriptors(), before);
}
#endif

// What one token read gives: the value's bits and the error it left.
struct TokenRead {
  bool Failed;
  std::string Token;
  int Line;
  unsigned char bits[10];
  int32_t Integer;
  int32_t Next;  // the token after it, to show where the read stopped
  int LineAfter;  // the line of the first error once a bad token follows
};

bool operator==(const TokenRead& a, const TokenRead& b) {
  return a.Failed == b.Failed && a.Token == b.Token && a.Line == b.Line && std::memcmp(a.bits, b.bits, 10) == 0 &&
         a.Integer == b.Integer && a.Next == b.Next && a.LineAfter == b.LineAfter;
}

enum class Read { Real, SkippedReal, Integer };

// The usual token is found straight in the block; a token after 16 or more
// separators, after a CR, near the end of the file or of a block is read
// byte by byte. Every placement must read the same.
class TokenPlacementsTest : public TokenFileTest {
 protected:
  struct Placement {
    const char* What;
    std::string Before;  // separators in front of the token
    std::string After;   // what follows the sentinel 7
    int Line;            // the line the token stands on
  };

  std::vector<Placement> Placements() const {
    const std::string filler = std::string(40, ' ') + "\r\n";
    return {
        {"straight from the block", "   ", filler, 1},
        {"a tab and a blank", "\t ", filler, 1},
        {"sixteen blanks", std::string(16, ' '), filler, 1},
        {"forty blanks", std::string(40, ' '), filler, 1},
        {"after a line end", "\r\n  ", filler, 2},
        {"after two line ends", " \r\n\r\n", filler, 3},
        {"after a lone LF", "\n ", filler, 1},
        {"at the end of the file", " ", "", 1},
    };
  }

  TokenRead ReadOne(const std::string& content, Read how) {
    TokenFile file;
    EXPECT_TRUE(file.Open(Write("t.txt", content)));
    // The first read fills the block; only then can a token be found in it.
    EXPECT_EQ(file.ReadInteger(), 5);
    TokenRead read{};
    long double value = 0.0L;
    switch (how) {
      case Read::Real: value = file.ReadReal(); break;
      case Read::SkippedReal: file.SkipReal(); break;
      case Read::Integer: read.Integer = file.ReadInteger(); break;
    }
    std::memcpy(read.bits, &value, 10);
    read.Failed = file.Failed();
    read.Token = file.Error().Token;
    read.Line = file.Error().Line;
    read.Next = file.Failed() ? -1 : file.ReadInteger();
    file.ReadReal();  // "x"
    read.LineAfter = file.Error().Line;
    return read;
  }

  // ParseReal or ParseInteger on the token, as the file should report it.
  static TokenRead Expected(const std::string& token, Read how, int line) {
    TokenRead read{};
    long double value = 0.0L;
    bool good;
    if (how == Read::Integer) {
      const std::optional<int32_t> parsed = ParseInteger(token);
      good = parsed.has_value();
      read.Integer = parsed.value_or(0);
    } else {
      const std::optional<long double> parsed = ParseReal(token);
      good = parsed.has_value();
      if (how == Read::Real) value = parsed.value_or(0.0L);
    }
    std::memcpy(read.bits, &value, 10);
    read.Failed = !good;
    read.Token = good ? "" : token;
    read.Line = good ? 0 : line;
    read.Next = good ? 7 : -1;
    read.LineAfter = line;
    return read;
  }

  void ExpectEveryPlacementReads(const std::vector<std::string>& tokens, Read how) {
    for (const std::string& token : tokens) {
      for (const Placement& at : Placements()) {
        const TokenRead read = ReadOne("5" + at.Before + token + " 7 x" + at.After, how);
        EXPECT_TRUE(read == Expected(token, how, at.Line))
            << '"' << token << "\" " << at.What << ": failed " << read.Failed << " token \"" << read.Token << "\" line "
            << read.Line << " next " << read.Next << " line after " << read.LineAfter;
      }
    }
  }
};

const std::vector<std::string> kAwkwardReals = {
    "0", "-0", "+0", "-0.00", "9.90", "-999.99", "+12.34", ".5", "5.", ".", "-.", "+.", "0.1",
    "1234567890123456", "123456789012345", "-1.2345678901234", "9999999999999999999",
    "12345678901234567890", "0.0000000000000000000000000001", "000000000001.5",
    "1e3", "-2.5E-1", "1e4998", "1e4999", "1.2e4932", "1e-4960", "12x", "1,5", "1.2.3", "+-1", "$10", "-", "+", "e5",
    std::string(64, '1'), std::string(30, '9') + "." + std::string(33, '9'), "-" + std::string(15, '2'),
};

TEST_F(TokenPlacementsTest, RealsReadTheSameWhereverTheyStand) { ExpectEveryPlacementReads(kAwkwardReals, Read::Real); }

// A dropped real is checked as fully as a kept one: a number beyond the
// extended range is refused, however it is spelled.
TEST_F(TokenPlacementsTest, SkippedRealsAreCheckedTheSameWhereverTheyStand) {
  ExpectEveryPlacementReads(kAwkwardReals, Read::SkippedReal);
}

TEST_F(TokenPlacementsTest, IntegersReadTheSameWhereverTheyStand) {
  ExpectEveryPlacementReads({"0", "-0", "+7", "359", "-90", "2147483647", "2147483648", "-2147483648", "-2147483649",
                        "9999999999", "10000000000", "00000000001", "00000000000000000000000000000001", "$FF", "-$1",
                        "12.0", "1e3", "-", "+", "+-1", "x7"},
                       Read::Integer);
}

// A 26 ends the text for tokens found straight in the block as well.
TEST_F(TokenFileTest, EndOfTextBeforeAUsualToken) {
  TokenFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", "3  \x1a 12.5 7" + std::string(40, ' ') + "\r\n")));
  EXPECT_EQ(file.ReadInteger(), 3);
  EXPECT_EQ(file.ReadReal(), 0.0L);
  file.SkipReal();
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_EQ(file.SkipChar(), 26);
  EXPECT_EQ(file.ReadReal(), 12.5L);
  EXPECT_FALSE(file.Failed());
}

// Tokens of the usual kind on every offset around a block boundary, where
// a token is no longer found straight in the block but read byte by byte.
TEST_F(TokenFileTest, UsualRowsAcrossBlockBoundaries) {
  constexpr size_t kBoundary = 64 * 1024;
  const std::string row = "  358     -12.34      -7.5     -0.01\r\n";
  for (int shift = -48; shift <= 8; ++shift) {
    std::string content(kBoundary + shift, ' ');
    content += row + row;
    TokenFile file;
    ASSERT_TRUE(file.Open(Write("a.txt", content)));
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(file.ReadInteger(), 358) << shift;
      EXPECT_EQ(file.ReadReal(), std::strtold("-12.34", nullptr)) << shift;
      file.SkipReal();
      EXPECT_EQ(file.ReadReal(), std::strtold("-0.01", nullptr)) << shift;
      file.SkipLine();
    }
    EXPECT_EQ(file.SkipChar(), 26) << shift;
    EXPECT_FALSE(file.Failed()) << shift;
  }
}

// The line of an error counts the CRs passed however the tokens were read,
// straight from the block, where no CR is passed, included.
TEST_F(TokenFileTest, ErrorLinesAfterManyUsualRows) {
  std::string content;
  for (int row = 0; row < 500; ++row) content += "  " + std::to_string(row) + "   1.5   -2.25   3.125\r\n";
  content += "  500   1.5   1e9999   3.125\r\n" + std::string(100, ' ');
  TokenFile file;
  ASSERT_TRUE(file.Open(Write("a.txt", content)));
  for (int row = 0; row <= 500; ++row) {
    ASSERT_EQ(file.ReadInteger(), row);
    file.SkipReal();
    file.SkipReal();
    ASSERT_EQ(file.ReadReal(), 3.125L);
    file.SkipLine();
  }
  ASSERT_TRUE(file.Failed());
  EXPECT_EQ(file.Error().Token, "1e9999");
  EXPECT_EQ(file.Error().Line, 501);
}

// A library that lowers the x87 precision to 53 bits must not change what a
// table reads: 1 / 10 rounded to 53 bits is not the extended value of 0.1.
TEST_F(TokenFileTest, RealsExactWithLoweredX87Precision) {
  const std::string path = Write("a.txt", "  0.1   -21.37   9.90" + std::string(40, ' ') + "\r\n");
  TokenFile file;
  ASSERT_TRUE(file.Open(path));
  long double read[3];
  {
    const testing::LoweredX87Precision lowered;
    for (long double& value : read) value = file.ReadReal();
  }
  const char* tokens[] = {"0.1", "-21.37", "9.90"};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(testing::SameBits(read[i], std::strtold(tokens[i], nullptr))) << tokens[i];
}

}  // namespace
}  // namespace velk
