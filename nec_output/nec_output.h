// Reading nec2c's output one line at a time: what each RADIATION PATTERNS
// section is (frequency, environment, loading, its RP card, its gains) and
// its rows, handed on as they come so that nothing is kept of the file
// beyond the section being read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/input_file.h"

namespace velk::nec2table {

// No line of nec2c's is near this long; the rest of a longer line is
// dropped (and the line marked cut), so that a file without line ends
// cannot make one line as large as the file.
constexpr size_t kLongestLine = 1024;

class LineReader {
 public:
  explicit LineReader(InputFile& file) : file_(file) {}

  // The next line, without its LF or CR LF; false at the end of the file
  // or on a read error, which Error() then holds.
  bool Next();
  std::string_view Line() const { return view_; }
  int64_t Number() const { return number_; }
  bool Cut() const { return cut_; }
  const std::string& Error() const { return error_; }

 private:
  InputFile& file_;
  std::vector<char> buffer_ = std::vector<char>(64 * 1024);
  size_t start_ = 0, end_ = 0;
  bool atEnd_ = false;
  std::string line_;  // a line that crossed the buffer's end
  std::string_view view_;
  int64_t number_ = 0;
  bool cut_ = false;
  std::string error_;
};

// The RP card as nec2c echoes it ("DATA CARD No:   3 RP   0  91  180  1000
// 0.00000E+00 0.00000E+00 2.00000E+00 2.00000E+00 ..."): its place among
// the data cards, its XNDA field, and the directions it asks for.
struct RpCard {
  int Number = 0;  // 0: none echoed before the pattern
  int Xnda = 0;
  int Mode = -1;  // I1; 0 is the ordinary far field
  long Thetas = 0, Phis = 0;  // NTH, NPH
  double ThetaStart = 0, PhiStart = 0, ThetaStep = 0, PhiStep = 0;  // THETS, PHIS, DTH, DPH in degrees
  int X() const { return Xnda / 1000 % 10; }
  int N() const { return Xnda / 100 % 10; }
  int D() const { return Xnda / 10 % 10; }
  // Theta 0 to 180 and phi 0 to at least 360 - DPH, the whole sphere.
  bool AsksForWholeSphere() const;
  // The rows nec2c prints for it, NTH times NPH.
  int64_t Directions() const { return static_cast<int64_t>(Thetas) * Phis; }
};

// How the output ends: nec2c closes a finished run with "TOTAL RUN TIME",
// and when it stops at a fault of the deck, its last line says why.
struct OutputEnd {
  int64_t LastLine = 0;  // the last line that is not blank; 0: none
  std::string LastText;  // that line
  bool Finished = false;  // it is nec2c's closing line
  RpCard LastCard;        // the last RP card echoed
};

struct SectionFacts {
  int64_t Line = 0;  // the RADIATION PATTERNS heading
  std::optional<double> Frequency;  // MHz, from the last FREQUENCY heading
  bool OverGround = false;  // an environment other than FREE SPACE
  bool Loaded = false;      // an LD card came before the pattern
  bool Directive = false;   // DIRECTIVE GAINS rather than POWER GAINS
  std::optional<double> Efficiency;  // the power budget's radiated over input power
  std::vector<std::string> GainColumns;  // e.g. VERTC HORIZ TOTAL
  RpCard Card;
};

// Receives each section: Begin, the rows in the file's order, End.
class SectionSink {
 public:
  virtual ~SectionSink() = default;
  virtual void Begin(const SectionFacts& facts) = 0;
  // tokens: the row's first five words, all of them when fewer (splitting
  // the columns after the gains took a fifteenth of nec2table's time);
  // cut: the line was longer than kLongestLine.
  virtual void Row(int64_t line, const std::vector<std::string_view>& tokens, bool cut) = 0;
  // endOfFile: the file ended among the section's rows.
  virtual void End(bool endOfFile) = 0;
  // Once, after the last section.
  virtual void Ended(const OutputEnd& end) = 0;
};

class OutputScanner {
 public:
  explicit OutputScanner(SectionSink& sink) : sink_(sink) {}
  void Line(std::string_view text, int64_t number, bool cut);
  // At the end of the file: a section still open ends there.
  void Finish();
  // The deck's first CM card with text, as nec2c echoes the comment cards
  // below its COMMENTS heading (the CE card's last, then an empty line),
  // without the blanks at either end; empty when there is none.
  const std::string& Comment() const { return comment_; }

 private:
  enum class State { kOutside, kHeading, kUnits, kRows };
  void Outside(std::string_view text);

  SectionSink& sink_;
  State state_ = State::kOutside;
  SectionFacts facts_;  // of the section being read
  // The lines after a heading until its column names; read again as
  // ordinary lines when the names do not come. Their strings are kept and
  // reused, so that a file of headings allocates nothing per line.
  struct PendingLine {
    std::string Text;
    int64_t Number = 0;
  };
  std::vector<PendingLine> pending_, replay_;
  size_t pendingCount_ = 0;
  enum class Comments { kBefore, kIn, kAfter } comments_ = Comments::kBefore;
  std::string previousComment_;  // the last comment line seen, which may be the CE card's
  std::string comment_;
  // A row's words, their room kept for the next row.
  std::vector<std::string_view> rowTokens_;
  std::optional<double> frequency_;
  std::optional<double> inputPower_, radiatedPower_;
  bool overGround_ = false;
  bool environmentNext_ = false;
  bool loaded_ = false;
  RpCard card_;
  OutputEnd end_;
};

}  // namespace velk::nec2table
