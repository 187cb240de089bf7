// Choosing the pattern to convert among the sections of nec2c's output: the
// first that spans the whole sphere (theta 0 to 180, phi 0 to 360 - step)
// with vertical and horizontal power gains, or the one that --frequency and
// --step name. Rows at phi 360 and beyond repeat phi 0 and are dropped. Only
// a free-space model can span the sphere: over a ground nec2c stops at the
// horizon. Angles are compared in hundredths of a degree, the precision
// nec2c prints them with.
//
// Each section's rows go into one grid of whole degrees as they are read and
// only the chosen pattern is kept, so memory does not grow with the file.
// A section costs work in proportion to its rows, not to the grid: only the
// cells and angles it filled are cleared and examined, so that a file of
// many short or empty sections takes no longer per byte than one pattern.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nec_output/nec_output.h"
#include "nec_output/table.h"
#include "nec_output/text.h"

namespace velk::nec2table {

// Why no table is written: what is wrong, then what to change in the deck.
struct Refusal {
  std::string Fault;
  std::string Advice;
};

struct ChoiceOptions {
  std::optional<double> Frequency;  // MHz
  std::optional<int> Step;          // degrees
};

// Of a sweep read without --frequency, each frequency's pattern as soon as
// its section ends: the table, or why that frequency has none.
using PatternTaker =
    std::function<void(const std::optional<double>& frequency, std::optional<Table> table, const Refusal& refusal)>;

// How near --frequency a pattern's frequency must be, in MHz.
constexpr double kFrequencyTolerance = 0.001;

// The largest gain taken, in dBi, as the table's two decimals show it. No
// antenna comes near it (the largest radio telescopes stay below 90 dBi),
// so a larger gain is a fault of the model or of the file; and it keeps
// every linear gain, and so the average gain, finite, which a gain past
// 3083 dBi (10^308.3, beyond a double) or 49320 dBi (beyond a long double)
// would not be.
constexpr double kHighestGain = 100.0;

// A gain whose two decimals show more than kHighestGain.
bool AboveHighestGain(const Hundredths& gain);

class PatternChooser : public SectionSink {
 public:
  explicit PatternChooser(const ChoiceOptions& options);
  // Every frequency's pattern to take, in place of the one that Decide
  // hands out; --step still chooses among the patterns of a frequency.
  PatternChooser(const ChoiceOptions& options, PatternTaker taker);

  void Begin(const SectionFacts& facts) override;
  void Row(int64_t line, const std::vector<std::string_view>& tokens, bool cut) override;
  void End(bool endOfFile) override;
  void Ended(const OutputEnd& end) override;

  // Once the whole output has been read: the table, or why there is none.
  bool Decide(Table& table, Refusal& refusal);
  // With a PatternTaker, once the whole output has been read: whether any
  // pattern was taken, or why none was.
  bool DecideEvery(Refusal& refusal) const;

 private:
  static constexpr int kThetas = 181;   // whole degrees 0 to 180
  static constexpr int kPhis = 360;     // whole degrees 0 to 359
  static constexpr size_t kListed = 8;  // frequencies or steps named in a message

  struct Cell {
    int64_t Line = 0;  // 0: no row for this direction
    std::array<double, 3> Gains{};  // as the table's two decimals show them
  };
  // The first fault of a kind in the section, by line.
  struct Fault {
    int64_t Line = 0;
    std::string Message;
    std::string Advice;
  };
  struct Verdict {
    enum class Kind { kNotSphere, kUnusable, kFaulty, kGood } Type = Kind::kNotSphere;
    long Step = 0;  // hundredths of a degree, the phi step
    Refusal Why;
  };

  void AddGains(size_t cell, int64_t line, const std::vector<std::string_view>& tokens);
  Verdict Examine() const;
  Verdict Stopped(bool endOfFile) const;
  Refusal Unfinished() const;
  Table MakeTable(long step) const;
  void Consider(const Verdict& verdict);
  std::string FrequencyList() const;
  Refusal NonePicked() const;

  ChoiceOptions options_;

  // The section being read.
  SectionFacts facts_;
  bool skim_ = false;  // read for its directions only
  std::vector<Cell> cells_;  // [theta * kPhis + phi], whole degrees
  std::vector<size_t> filled_;  // the cells given a row, in the file's order
  std::vector<bool> thetaSeen_, phiSeen_;  // in hundredths, 0 to 180 and 0 to 360
  std::vector<long> thetas_, phis_;  // the angles seen, in the order first seen
  long thetaMin_ = 0, thetaMax_ = 0, phiMin_ = 0, phiMax_ = 0;
  int64_t rows_ = 0;
  int64_t lastRow_ = 0;     // the line of the last row, faulty or not
  int64_t faultyLine_ = 0;  // a row that is not theta, phi and three gains
  Fault gainFault_;         // a gain that does not parse or does not fit
  Fault offDegree_;         // a direction between whole degrees

  // What the sections so far leave.
  bool overGround_ = false;
  std::optional<Refusal> passedOver_;  // why a full sphere was not usable
  std::vector<std::optional<double>> frequencies_;  // of the candidates, the first kListed
  int64_t moreFrequencies_ = 0;
  std::optional<double> lastFrequency_;
  std::vector<long> steps_;  // of full spheres, whatever --step says
  bool picked_ = false;
  double pickedDistance_ = 0;  // from --frequency
  std::optional<Table> table_;
  Refusal pickedRefusal_;
  OutputEnd end_;
  PatternTaker taker_;
  std::vector<std::optional<double>> taken_;  // the frequencies handed to taker_
};

}  // namespace velk::nec2table
