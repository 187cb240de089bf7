// Choosing the pattern to convert, section by section.
#include "nec_output/pattern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/escape.h"
#include "nec_output/text.h"

namespace velk::nec2table {

namespace {

constexpr long kFullTurn = 36000;  // hundredths of a degree
constexpr long kHalfTurn = 18000;

// The advice for a file whose rows nec2c cannot have written.
const char* const kRunAgain = "the output was changed after nec2c wrote it; run nec2c on the deck again";

// The advice for a pattern or an output that ends before nec2c's own end.
const char* const kCutShort =
    "the output ends there: nec2c was stopped, or the file was copied or written only in part; run nec2c on the "
    "deck again";

// The advice for a gain above kHighestGain: from nec2c itself such a gain
// comes only from a model whose currents it cannot find soundly.
const char* const kMendModel =
    "no antenna has such a gain: mend the model (segments shorter than a few wire radii, wires closer together "
    "than a few radii), or, if the output was changed after nec2c wrote it, run nec2c on the deck again";

// The smallest difference between distinct angles; 0 for fewer than two.
long SmallestGap(std::vector<long> angles) {
  std::sort(angles.begin(), angles.end());
  long gap = 0;
  for (size_t k = 1; k < angles.size(); ++k) {
    if (gap == 0 || angles[k] - angles[k - 1] < gap) gap = angles[k] - angles[k - 1];
  }
  return gap;
}

std::string Line(int64_t line) { return "line " + std::to_string(line); }

// nec2c tells a fault of the deck ("GEOMETRY DATA ERROR--SEGMENT 11 LIES IN
// PLANE OF SYMMETRY") in capitals one or two blanks in, as the last line of
// its output, and stops. Its other lines that begin so are headings and
// echoes, which a file cut short seldom ends on; an echo is told apart.
bool LooksLikeMessage(std::string_view line) {
  size_t at = line.find_first_not_of(' ');
  if (at == std::string_view::npos || at == 0 || at > 2 || line[at] < 'A' || line[at] > 'Z') return false;
  if (line.substr(at).starts_with("DATA CARD No:")) return false;
  return std::none_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// "data card 3, the RP card"
std::string CardName(const RpCard& card) { return "data card " + std::to_string(card.Number) + ", the RP card"; }

std::string Xnda(int xnda) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", xnda);
  return text;
}

// "RP 0 61 120 1000 0 0 3 3": the whole sphere at a step of degrees.
std::string WholeSphereCard(int degrees) {
  return "RP 0 " + std::to_string(180 / degrees + 1) + " " + std::to_string(360 / degrees) + " 1000 0 0 " +
         std::to_string(degrees) + " " + std::to_string(degrees);
}

}  // namespace

bool AboveHighestGain(const Hundredths& gain) { return !gain.Negative && gain.Magnitude > 10'000; }

PatternChooser::PatternChooser(const ChoiceOptions& options)
    : options_(options),
      cells_(static_cast<size_t>(kThetas) * kPhis),
      thetaSeen_(kHalfTurn + 1),
      phiSeen_(kFullTurn + 1) {}

PatternChooser::PatternChooser(const ChoiceOptions& options, PatternTaker taker) : PatternChooser(options) {
  taker_ = std::move(taker);
}

void PatternChooser::Begin(const SectionFacts& facts) {
  facts_ = facts;
  // Once a pattern is picked, with no --frequency or --step to choose
  // another and no taker to hand it to, a later section counts only for
  // the frequencies a refusal lists: whether it spans the sphere and can
  // be used, which its directions, card and columns tell. Its gains
  // cannot change that (a faulty gain makes a usable pattern faulty, which
  // is still listed), so they are neither read nor kept.
  skim_ = picked_ && !taker_ && !options_.Frequency && !options_.Step;
  for (size_t cell : filled_) cells_[cell] = Cell{};
  for (long theta : thetas_) thetaSeen_[theta] = false;
  for (long phi : phis_) phiSeen_[phi] = false;
  filled_.clear();
  thetas_.clear();
  phis_.clear();
  rows_ = 0;
  lastRow_ = 0;
  faultyLine_ = 0;
  gainFault_ = {};
  offDegree_ = {};
}

void PatternChooser::Row(int64_t line, const std::vector<std::string_view>& tokens, bool cut) {
  lastRow_ = line;
  std::optional<long> theta = !cut && tokens.size() >= 5 ? ParseAngle(tokens[0]) : std::nullopt;
  std::optional<long> phi = theta ? ParseAngle(tokens[1]) : std::nullopt;
  if (!theta || !phi) {
    if (faultyLine_ == 0) faultyLine_ = line;
    return;
  }
  if (rows_++ == 0) {
    thetaMin_ = thetaMax_ = *theta;
    phiMin_ = phiMax_ = *phi;
  }
  thetaMin_ = std::min(thetaMin_, *theta);
  thetaMax_ = std::max(thetaMax_, *theta);
  phiMin_ = std::min(phiMin_, *phi);
  phiMax_ = std::max(phiMax_, *phi);
  if (*theta >= 0 && *theta <= kHalfTurn && !thetaSeen_[*theta]) {
    thetaSeen_[*theta] = true;
    thetas_.push_back(*theta);
  }
  if (*phi >= 0 && *phi <= kFullTurn && !phiSeen_[*phi]) {
    phiSeen_[*phi] = true;
    phis_.push_back(*phi);
  }
  // A section skimmed is read for its directions alone.
  if (skim_) return;
  // Beyond the sphere: phi 360 and up repeat phi 0, and any other such row
  // keeps the pattern from spanning the sphere at all.
  if (*theta < 0 || *theta > kHalfTurn || *phi < 0 || *phi >= kFullTurn) return;
  if (*theta % 100 != 0 || *phi % 100 != 0) {
    if (offDegree_.Line == 0) {
      offDegree_ = {line, Line(line) + ": theta " + AngleText(*theta) + ", phi " + AngleText(*phi), kRunAgain};
    }
    return;
  }
  AddGains(static_cast<size_t>(*theta / 100) * kPhis + static_cast<size_t>(*phi / 100), line, tokens);
}

void PatternChooser::AddGains(size_t cell, int64_t line, const std::vector<std::string_view>& tokens) {
  std::array<double, 3> gains{};
  for (size_t k = 0; k < 3; ++k) {
    std::string_view token = tokens[2 + k];
    Hundredths shown;
    DecimalStatus status = ParseGain(token, shown);
    std::string message;
    const char* advice = kRunAgain;
    if (status == DecimalStatus::kNotANumber) {
      message = Line(line) + ": gain \"" + TerminalPrintable(token) + "\" does not parse";
    } else if (AboveHighestGain(shown)) {
      // An overflow's sign is its token's.
      message = Line(line) + ": gain " + TerminalPrintable(token) + " dBi is above " + Fixed(kHighestGain, 0) +
                " dBi, more than any antenna has";
      advice = kMendModel;
    } else if (!FitsGainColumn(shown)) {
      message = Line(line) + ": gain " + TerminalPrintable(token) + " dBi does not fit the table's columns, which hold " +
                Fixed(kSmallestGain, 2) + " to " + Fixed(kLargestGain, 2) + " dBi";
    }
    if (!message.empty()) {
      if (gainFault_.Line == 0) gainFault_ = {line, std::move(message), advice};
      return;
    }
    gains[k] = shown.Value();
  }
  // A direction given twice keeps its first row.
  if (cells_[cell].Line == 0) {
    cells_[cell] = {line, gains};
    filled_.push_back(cell);
  }
}

PatternChooser::Verdict PatternChooser::Examine() const {
  using Kind = Verdict::Kind;
  Verdict verdict;
  if (rows_ == 0) return verdict;
  long thetaStep = SmallestGap(thetas_);
  long phiStep = SmallestGap(phis_);
  bool sphere = thetaMin_ == 0 && thetaMax_ == kHalfTurn && phiMin_ == 0 && phiStep > 0 &&
                phiMax_ >= kFullTurn - phiStep;
  if (!sphere) return verdict;

  std::string where = "the pattern at " + Line(facts_.Line);
  auto refuse = [&verdict](Kind kind, std::string fault, std::string advice) {
    verdict.Type = kind;
    verdict.Why = {std::move(fault), std::move(advice)};
    return verdict;
  };
  const std::vector<std::string> columns = facts_.GainColumns;
  if (columns != std::vector<std::string>{"VERTC", "HORIZ", "TOTAL"}) {
    // Major/minor-axis gains (XNDA with X = 0) are not the vertical and
    // horizontal gains the table's columns hold.
    if (!columns.empty() && columns[0] == "MAJOR") {
      return refuse(Kind::kUnusable, where + " gives major/minor-axis gains, not vertical and horizontal ones",
                    "set X = 1 in the XNDA field of the RP card (XNDA 1000)");
    }
    std::string names;
    for (const std::string& name : columns) names += " " + TerminalPrintable(name);
    return refuse(Kind::kUnusable, where + " has the gain columns" + names + ", not VERTC HORIZ TOTAL",
                  "ask for vertical and horizontal power gains: XNDA 1000 in the RP card");
  }
  const RpCard& card = facts_.Card;
  // "of data card 3, the RP card: XNDA 1000 in place of 1010"
  auto fieldOf = [&card](int xnda) {
    if (card.Number == 0) return std::string(" of the RP card");
    return " of data card " + std::to_string(card.Number) + ", the RP card: XNDA " + Xnda(xnda) + " in place of " +
           Xnda(card.Xnda);
  };
  if (facts_.Directive) {
    return refuse(Kind::kUnusable,
                  where + " holds directive gains, which leave out the model's losses: VELK's loss temperature, "
                          "taken from the average power gain, would come out too small and G/T too good",
                  "ask for power gains: set D = 0 in the XNDA field" + fieldOf(card.Xnda - 10 * card.D()));
  }
  if (card.Number > 0 && card.N() != 0) {
    return refuse(Kind::kUnusable,
                  where + " comes from an RP card that asks for normalised gains (N = " + std::to_string(card.N()) +
                      " in XNDA); VELK needs the gains themselves",
                  "set N = 0 in the XNDA field" + fieldOf(card.Xnda - 100 * card.N()));
  }
  verdict.Step = phiStep;
  if (faultyLine_ != 0) {
    return refuse(Kind::kFaulty, Line(faultyLine_) + ": a pattern row must hold theta, phi and three gains", kRunAgain);
  }
  if (thetaStep != phiStep) {
    return refuse(Kind::kFaulty,
                  where + " steps theta by " + AngleText(thetaStep) + " and phi by " + AngleText(phiStep) +
                      " degrees; both steps must be the same",
                  "give the RP card the same DTH and DPH, e.g. " + WholeSphereCard(3));
  }
  long step = phiStep;
  if (step != 100 && step != 200 && step != 300) {
    return refuse(Kind::kFaulty, where + " has a step of " + AngleText(step) + " degrees; only 1, 2 or 3 can be used",
                  "give the RP card a DTH and DPH of 1, 2 or 3 degrees, e.g. " + WholeSphereCard(3));
  }

  // The first fault in the file's order; a row's direction is checked
  // before its gains, so at the same line the direction is the one told.
  // The cells were filled in the file's order, so the first off the grid
  // is the earliest.
  Fault offGrid = offDegree_;
  for (size_t index : filled_) {
    const long t = static_cast<long>(index / kPhis), p = static_cast<long>(index % kPhis);
    if ((t * 100) % step == 0 && (p * 100) % step == 0) continue;
    const Cell& cell = cells_[index];
    if (offGrid.Line == 0 || cell.Line < offGrid.Line) {
      offGrid = {cell.Line, Line(cell.Line) + ": theta " + AngleText(t * 100) + ", phi " + AngleText(p * 100),
                 kRunAgain};
    }
    break;
  }
  if (offGrid.Line != 0 && (gainFault_.Line == 0 || offGrid.Line <= gainFault_.Line)) {
    return refuse(Kind::kFaulty, offGrid.Message + " is off the " + AngleText(step) + "-degree grid", kRunAgain);
  }
  if (gainFault_.Line != 0) return refuse(Kind::kFaulty, gainFault_.Message, gainFault_.Advice);
  // Elevation -90 (theta 180) is the first slice.
  for (long theta = kHalfTurn; theta >= 0; theta -= step) {
    for (long phi = 0; phi < kFullTurn; phi += step) {
      if (cells_[static_cast<size_t>(theta / 100) * kPhis + static_cast<size_t>(phi / 100)].Line == 0) {
        return refuse(Kind::kFaulty, where + " has no gain for theta " + AngleText(theta) + ", phi " + AngleText(phi),
                      kRunAgain);
      }
    }
  }
  verdict.Type = Kind::kGood;
  return verdict;
}

Table PatternChooser::MakeTable(long step) const {
  Table table;
  table.Step = static_cast<int>(step / 100);
  table.Frequency = facts_.Frequency;
  table.Line = facts_.Line;
  table.Loaded = facts_.Loaded;
  table.Efficiency = facts_.Efficiency;
  table.Gains.reserve(static_cast<size_t>(table.Slices()) * table.Azimuths());
  for (long theta = kHalfTurn; theta >= 0; theta -= step) {
    for (long phi = 0; phi < kFullTurn; phi += step) {
      const Cell& cell = cells_[static_cast<size_t>(theta / 100) * kPhis + static_cast<size_t>(phi / 100)];
      table.Gains.push_back(cell.Gains);
    }
  }
  return table;
}

PatternChooser::Verdict PatternChooser::Stopped(bool endOfFile) const {
  const RpCard& card = facts_.Card;
  Verdict verdict;
  verdict.Type = Verdict::Kind::kFaulty;
  verdict.Step = std::lround(card.PhiStep * 100);
  const int64_t asked = card.Directions();
  verdict.Why = {"the pattern at " + Line(facts_.Line) + " stops at " + Line(std::max(lastRow_, facts_.Line)) +
                     " with " + std::to_string(rows_) + " of the " + std::to_string(asked) + " directions that " +
                     CardName(card) + ", asks for; " + std::to_string(asked - rows_) + " are missing",
                 endOfFile ? kCutShort : kRunAgain};
  return verdict;
}

void PatternChooser::End(bool endOfFile) {
  using Kind = Verdict::Kind;
  Verdict verdict = Examine();
  // Fewer rows than the card asks for: the pattern's end is missing, which
  // says more than what its rows lack, when the file ends among them or
  // they do not reach round the sphere. Over a ground nec2c itself stops
  // at the horizon, which Decide tells.
  const RpCard& card = facts_.Card;
  if (!facts_.OverGround && card.AsksForWholeSphere() && rows_ < card.Directions() &&
      (verdict.Type == Kind::kNotSphere || (endOfFile && verdict.Type == Kind::kFaulty))) {
    verdict = Stopped(endOfFile);
  }
  Consider(verdict);
}

void PatternChooser::Ended(const OutputEnd& end) { end_ = end; }

Refusal PatternChooser::Unfinished() const {
  const std::string at = Line(end_.LastLine);
  if (LooksLikeMessage(end_.LastText)) {
    return {"nec2c stopped at " + at + ": \"" + TerminalPrintable(Trimmed(end_.LastText)) + "\"",
            "mend in the deck what nec2c's message names, and run nec2c on it again"};
  }
  if (end_.LastCard.AsksForWholeSphere()) {
    return {"the output stops at " + at + ", before the pattern that " + CardName(end_.LastCard) + ", asks for",
            kCutShort};
  }
  return {"the output stops at " + at + ", before nec2c's closing line (TOTAL RUN TIME)", kCutShort};
}

void PatternChooser::Consider(const Verdict& verdict) {
  using Kind = Verdict::Kind;
  overGround_ = overGround_ || facts_.OverGround;
  if (verdict.Type == Kind::kNotSphere) return;
  if (verdict.Type == Kind::kUnusable) {
    if (!passedOver_) passedOver_ = verdict.Why;
    return;
  }
  if (steps_.size() < kListed && std::find(steps_.begin(), steps_.end(), verdict.Step) == steps_.end()) {
    steps_.push_back(verdict.Step);
  }
  if (options_.Step && verdict.Step != *options_.Step * 100L) return;
  if (std::find(frequencies_.begin(), frequencies_.end(), facts_.Frequency) == frequencies_.end()) {
    if (frequencies_.size() < kListed) {
      frequencies_.push_back(facts_.Frequency);
    } else if (facts_.Frequency != lastFrequency_) {
      // Past the listed ones only a change is counted: a sweep's
      // frequencies come in order, and a set of them would grow with it.
      ++moreFrequencies_;
    }
  }
  lastFrequency_ = facts_.Frequency;
  if (taker_) {
    // A frequency's first pattern, as nec2table takes the first without
    // --frequency.
    if (std::find(taken_.begin(), taken_.end(), facts_.Frequency) != taken_.end()) return;
    taken_.push_back(facts_.Frequency);
    picked_ = true;
    if (verdict.Type == Kind::kGood) {
      taker_(facts_.Frequency, MakeTable(verdict.Step), {});
    } else {
      taker_(facts_.Frequency, std::nullopt, verdict.Why);
    }
    return;
  }
  double distance = 0;
  if (options_.Frequency) {
    if (!facts_.Frequency) return;
    distance = std::fabs(*facts_.Frequency - *options_.Frequency);
    // The tolerance is compared with what printed decimals leave of it.
    if (distance > kFrequencyTolerance * (1 + 1e-9)) return;
    if (picked_ && distance >= pickedDistance_) return;
  } else if (picked_) {
    return;
  }
  picked_ = true;
  pickedDistance_ = distance;
  if (verdict.Type == Kind::kGood) {
    table_ = MakeTable(verdict.Step);
  } else {
    table_.reset();
    pickedRefusal_ = verdict.Why;
  }
}

std::string PatternChooser::FrequencyList() const {
  std::string list;
  for (size_t k = 0; k < frequencies_.size(); ++k) {
    if (k > 0) list += ", ";
    if (frequencies_[k]) {
      char text[32];
      std::snprintf(text, sizeof text, "%.6g", *frequencies_[k]);
      list += text;
    } else {
      list += "unknown";
    }
  }
  list += " MHz";
  if (moreFrequencies_ > 0) list += " and " + std::to_string(moreFrequencies_) + " more";
  return list;
}

Refusal PatternChooser::NonePicked() const {
  if (options_.Step && !steps_.empty()) {
    std::string found;
    for (long st : steps_) found += (found.empty() ? "" : ", ") + AngleText(st);
    return {"no pattern over the whole sphere has the step of --step " + std::to_string(*options_.Step) +
                "; the whole-sphere patterns here step by " + found + " degrees",
            "add an RP card for the whole sphere at that step: " + WholeSphereCard(*options_.Step)};
  }
  if (passedOver_) return *passedOver_;
  if (overGround_) {
    // Over a ground nec2c stops at the horizon (theta 90), so such a
    // model can never give the lower half VELK integrates the earth's
    // noise over.
    return {"no radiation pattern covers the whole sphere (theta 0 to 180, phi 0 to 360 - step); over a "
            "ground only the upper half exists",
            "model the antenna in free space: remove the GN card and set the GE card's first field to 0"};
  }
  if (end_.LastLine == 0)
    return {"is empty", "run nec2c on the deck (nec2c -i DECK -o OUTPUT) and give nec2table the OUTPUT it writes"};
  if (!end_.Finished) return Unfinished();
  return {"no radiation pattern covers the whole sphere (theta 0 to 180, phi 0 to 360 - step)",
          "ask for it with an RP card such as " + WholeSphereCard(2) +
              " (theta 0 to 180 and phi 0 to 358 at 2 degrees)"};
}

bool PatternChooser::DecideEvery(Refusal& refusal) const {
  if (picked_) return true;
  refusal = NonePicked();
  return false;
}

bool PatternChooser::Decide(Table& table, Refusal& refusal) {
  if (options_.Frequency && !picked_ && !frequencies_.empty()) {
    std::string wanted = FrequencyText(*options_.Frequency);
    refusal = {"no pattern over the whole sphere is at " + wanted + " (within " + Fixed(kFrequencyTolerance, 3) +
                   " MHz); there are patterns at " + FrequencyList(),
               "choose one of those with --frequency, or let the FR card's sweep (FMHZ, DELFRQ, NFRQ) include " +
                   wanted};
    return false;
  }
  if (!options_.Frequency && frequencies_.size() > 1) {
    refusal = {"the output holds patterns over the whole sphere at " +
                   std::to_string(frequencies_.size() + moreFrequencies_) + " frequencies: " + FrequencyList(),
               "choose one with --frequency MHZ, or give the FR card one frequency (NFRQ = 1)"};
    return false;
  }
  if (!picked_) {
    refusal = NonePicked();
    return false;
  }
  if (!table_) {
    refusal = pickedRefusal_;
    return false;
  }
  table = std::move(*table_);
  return true;
}

}  // namespace velk::nec2table
