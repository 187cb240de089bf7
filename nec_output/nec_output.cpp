// Reading nec2c's output a line at a time.
#include "nec_output/nec_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nec_output/text.h"

namespace velk::nec2table {

namespace {

// The column names stand this many lines below the heading at most: a
// blank, the group line ("POWER GAINS"), then THETA PHI and the gain names.
constexpr size_t kLinesToColumnNames = 5;

// The words of a row that anything reads: theta, phi and the three gains.
constexpr size_t kRowWords = 5;

bool Has(std::string_view line, std::string_view word) { return line.find(word) != std::string_view::npos; }

bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool IsBlank(std::string_view line) { return std::all_of(line.begin(), line.end(), IsBlankChar); }

// The first of Tokens(line), without making them all.
std::string_view FirstWord(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && IsBlankChar(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !IsBlankChar(line[end])) ++end;
  return line.substr(start, end - start);
}

std::string TrimmedBlanks(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlankChar(text[first])) ++first;
  while (last > first && IsBlankChar(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

// Angles compared with what the echo's five digits leave of them.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

}  // namespace

bool RpCard::AsksForWholeSphere() const {
  return Number > 0 && Mode == 0 && Thetas >= 2 && Phis >= 1 && ThetaStep > 0 && PhiStep > 0 &&
         Near(ThetaStart, 0) && Near(PhiStart, 0) && Near((Thetas - 1) * ThetaStep, 180) &&
         (Phis * PhiStep >= 360 || Near(Phis * PhiStep, 360));
}

bool LineReader::Next() {
  line_.clear();
  cut_ = false;
  // The usual line lies whole in the buffer and is handed out where it
  // stands, not copied.
  if (start_ < end_) {
    const char* begin = buffer_.data() + start_;
    const size_t room = std::min(end_ - start_, kLongestLine + 1);
    if (const char* newline = static_cast<const char*>(std::memchr(begin, '\n', room))) {
      view_ = std::string_view(begin, static_cast<size_t>(newline - begin));
      if (!view_.empty() && view_.back() == '\r') view_.remove_suffix(1);
      start_ += static_cast<size_t>(newline - begin) + 1;
      ++number_;
      return true;
    }
  }
  bool any = false;
  for (;;) {
    if (start_ == end_) {
      if (atEnd_) break;
      const std::ptrdiff_t n = file_.Read(buffer_.data(), buffer_.size(), error_);
      if (n < 0) return false;
      if (n == 0) {
        atEnd_ = true;
        break;
      }
      start_ = 0;
      end_ = static_cast<size_t>(n);
    }
    any = true;
    const char* begin = buffer_.data() + start_;
    const char* newline = static_cast<const char*>(std::memchr(begin, '\n', end_ - start_));
    size_t length = newline ? static_cast<size_t>(newline - begin) : end_ - start_;
    size_t room = kLongestLine + 1 - std::min(line_.size(), kLongestLine + 1);
    line_.append(begin, std::min(length, room));
    start_ += length;
    if (newline) {
      ++start_;
      break;
    }
  }
  if (!any) return false;
  // One character past the limit was kept to tell a cut line from a full one.
  if (line_.size() > kLongestLine) {
    line_.resize(kLongestLine);
    cut_ = true;
  } else if (!line_.empty() && line_.back() == '\r') {
    line_.pop_back();
  }
  view_ = line_;
  ++number_;
  return true;
}

void OutputScanner::Outside(std::string_view text) {
  // A comment line is known to be a CM card's once another follows it.
  if (comments_ == Comments::kIn) {
    if (text.empty()) {
      comments_ = Comments::kAfter;
    } else {
      if (comment_.empty()) comment_ = TrimmedBlanks(previousComment_);
      previousComment_.assign(text);
    }
  } else if (comments_ == Comments::kBefore && Has(text, "- COMMENTS -")) {
    comments_ = Comments::kIn;
  }
  // Only an echo or the environment's line needs its words: most lines of
  // a long output are neither, and splitting each would cost it a vector.
  std::vector<std::string_view> tokens;
  if (environmentNext_ || FirstWord(text) == "DATA") tokens = Tokens(text);
  if (environmentNext_) {
    // The environment is named on the first line below its heading, e.g.
    // "FREE SPACE" or "PERFECT GROUND".
    environmentNext_ = false;
    overGround_ = !tokens.empty() && !(tokens.size() == 2 && tokens[0] == "FREE" && tokens[1] == "SPACE");
  }
  // "DATA CARD No:   4 RP   0    91   180  1000  0.00000E+00 ..."
  if (tokens.size() >= 5 && tokens[0] == "DATA" && tokens[1] == "CARD" && tokens[2] == "No:") {
    if (tokens[4] == "LD") loaded_ = true;
    double number = 0, xnda = 0;
    if (tokens[4] == "RP" && tokens.size() >= 9 && ParseDecimal(tokens[3], number) == DecimalStatus::kNumber &&
        ParseDecimal(tokens[8], xnda) == DecimalStatus::kNumber && number > 0 && number < 1e9 && xnda >= 0 &&
        xnda < 10000) {
      card_ = RpCard{};
      card_.Number = static_cast<int>(number);
      card_.Xnda = static_cast<int>(xnda);
      // The directions, when every field reads; otherwise the card asks
      // for no whole sphere that a message could count on.
      double field[7];
      bool read = tokens.size() >= 13;
      for (size_t k = 0; read && k < 7; ++k) {
        size_t at = k < 3 ? 5 + k : 6 + k;  // I1 NTH NPH, then THETS PHIS DTH DPH after XNDA
        read = ParseDecimal(tokens[at], field[k]) == DecimalStatus::kNumber && std::fabs(field[k]) < 1e9;
      }
      if (read) {
        card_.Mode = static_cast<int>(field[0]);
        card_.Thetas = static_cast<long>(field[1]);
        card_.Phis = static_cast<long>(field[2]);
        card_.ThetaStart = field[3];
        card_.PhiStart = field[4];
        card_.ThetaStep = field[5];
        card_.PhiStep = field[6];
      }
      end_.LastCard = card_;
    }
    return;
  }
  // "FREQUENCY : 1.4400E+02 MHz" below the "--- FREQUENCY ---" heading.
  size_t at = text.find("FREQUENCY");
  if (at != std::string_view::npos) {
    std::vector<std::string_view> words = Tokens(text.substr(at + 9));
    if (words.size() >= 2 && words[0] == ":") frequency_ = ParseDecimal(words[1]);
    if (!words.empty() && words[0].size() > 1 && words[0][0] == ':') frequency_ = ParseDecimal(words[0].substr(1));
    // Each frequency has its own power budget, printed before its patterns.
    inputPower_.reset();
    radiatedPower_.reset();
  }
  // "INPUT POWER   =  1.1866E-02 Watts" and "RADIATED POWER=  1.1866E-02
  // Watts" of the POWER BUDGET: their ratio is the efficiency, to more
  // digits than its own "EFFICIENCY = 100.00 Percent" line.
  for (auto [name, power] : {std::pair{"INPUT POWER", &inputPower_}, std::pair{"RADIATED POWER", &radiatedPower_}}) {
    const size_t named = text.find(name);
    const size_t equals = named == std::string_view::npos ? named : text.find('=', named);
    if (equals == std::string_view::npos) continue;
    std::vector<std::string_view> words = Tokens(text.substr(equals + 1));
    if (!words.empty()) *power = ParseDecimal(words[0]);
  }
  if (Has(text, "ANTENNA ENVIRONMENT")) environmentNext_ = true;
  if (Has(text, "RADIATION PATTERNS")) {
    facts_ = SectionFacts{};
    facts_.Frequency = frequency_;
    facts_.OverGround = overGround_;
    facts_.Loaded = loaded_;
    if (inputPower_ && radiatedPower_ && *inputPower_ > 0 && *radiatedPower_ >= 0)
      facts_.Efficiency = *radiatedPower_ / *inputPower_;
    facts_.Card = card_;
    state_ = State::kHeading;
    pendingCount_ = 0;
  }
}

void OutputScanner::Line(std::string_view text, int64_t number, bool cut) {
  // A line read again after a heading is no later than one already seen.
  if (number > end_.LastLine && !IsBlank(text)) {
    end_.LastLine = number;
    end_.LastText.assign(text);
  }
  switch (state_) {
    case State::kOutside:
      Outside(text);
      if (state_ == State::kHeading) facts_.Line = number;
      return;
    case State::kHeading: {
      if (FirstWord(text) == "THETA") {
        std::vector<std::string_view> tokens = Tokens(text);
        for (size_t k = 0; k < pendingCount_; ++k) {
          if (Has(pending_[k].Text, "DIRECTIVE GAINS")) facts_.Directive = true;
        }
        for (size_t k = 2; k < tokens.size() && k < 5; ++k) facts_.GainColumns.emplace_back(tokens[k]);
        state_ = State::kUnits;
        return;
      }
      if (pendingCount_ == pending_.size()) pending_.emplace_back();
      pending_[pendingCount_].Text.assign(text);
      pending_[pendingCount_].Number = number;
      if (++pendingCount_ >= kLinesToColumnNames) {
        // Not a pattern after all: an empty section, and the lines after
        // its heading are ordinary lines again (one may be a heading).
        sink_.Begin(facts_);
        sink_.End(false);
        state_ = State::kOutside;
        // Reading them again cannot come back here: that takes a heading
        // and five lines after it, and they are five in all.
        pending_.swap(replay_);
        const size_t count = pendingCount_;
        pendingCount_ = 0;
        for (size_t k = 0; k < count; ++k) Line(replay_[k].Text, replay_[k].Number, false);
      }
      return;
    }
    case State::kUnits:
      // DEGREES DEGREES DB ...: the rows start below.
      sink_.Begin(facts_);
      state_ = State::kRows;
      return;
    case State::kRows: {
      std::vector<std::string_view>& tokens = rowTokens_;
      Tokens(text, tokens, kRowWords);
      // After the last pattern of a frequency sweep nec2c echoes the next
      // card at once, with no blank line between.
      bool echo = tokens.size() >= 3 && tokens[0] == "DATA" && tokens[1] == "CARD" && tokens[2] == "No:";
      if ((tokens.empty() && !cut) || echo) {
        sink_.End(false);
        state_ = State::kOutside;
        if (echo) Outside(text);
        return;
      }
      sink_.Row(number, tokens, cut);
      return;
    }
  }
}

void OutputScanner::Finish() {
  if (state_ == State::kHeading || state_ == State::kUnits) {
    sink_.Begin(facts_);
    sink_.End(false);
  } else if (state_ == State::kRows) {
    sink_.End(true);
  }
  state_ = State::kOutside;
  std::vector<std::string_view> last = Tokens(end_.LastText);
  end_.Finished = last.size() >= 3 && last[0] == "TOTAL" && last[1] == "RUN" && last[2] == "TIME:";
  sink_.Ended(end_);
}

}  // namespace velk::nec2table
