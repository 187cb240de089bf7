// The words and numbers of nec2c's output as nec2table reads them, and the
// few ways it writes numbers back: angles, frequencies, fixed decimals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk::nec2table {

// The blank-separated words of a line; any control character counts as blank.
std::vector<std::string_view> Tokens(std::string_view line);
// The first most of them into words, whose room is kept from line to line:
// a pattern's rows then cost no allocation each, and no splitting of the
// columns after the gains.
void Tokens(std::string_view line, std::vector<std::string_view>& words, size_t most);

// A plain decimal as nec2c prints it ("-999.99", "1.4400E+02"). Not "nan",
// "inf" or hexadecimal floats, which strtod alone would take. Out of range
// (1e400) is reported apart from text that is no number at all.
enum class DecimalStatus { kNumber, kNotANumber, kOutOfRange };
DecimalStatus ParseDecimal(std::string_view token, double& value);
std::optional<double> ParseDecimal(std::string_view token);

// An angle in hundredths of a degree, the precision nec2c prints angles with.
// lround of the value times 100; only within 1e6 degrees.
std::optional<long> ParseAngle(std::string_view token);

// A number as "%.2f" writes it, in integers: its sign and its magnitude in
// hundredths, so that a gain is checked, kept and written again without
// printing it. "-0.00" is negative, as "%.2f" writes a negative value that
// rounds to zero. strtod, "%.2f" and strtod again for every gain were half
// of nec2table's time on a 1-degree sphere; with them gone, and the powers
// of the average gain remembered, the whole run takes 0.17 x as long.
struct Hundredths {
  uint64_t Magnitude = 0;
  bool Negative = false;

  // What the printed digits read back as: the double nearest them, -0.0
  // for "-0.00"; the same as strtod of the text for magnitudes below 2^53.
  double Value() const {
    const double value = static_cast<double>(Magnitude) / 100.0;
    return Negative ? -value : value;
  }
};

// Beyond this many hundredths a magnitude is kept as kBeyondHundredths:
// more than any table column holds, and still exact in a double.
constexpr uint64_t kLargestHundredths = uint64_t{1} << 53;
constexpr uint64_t kBeyondHundredths = kLargestHundredths + 1;

// The digits "%.2f" writes for value, from its exact binary value rounded
// to the nearest hundredth, a tie to the even one, as the C library rounds.
// Magnitudes past kLargestHundredths, infinities and NANs give
// kBeyondHundredths.
Hundredths ShownHundredths(double value);

// A token in nec2c's own form: an optional sign, digits with at most two of
// them after an optional point, at most 64 characters. Its hundredths are
// its digits, and strtod's value of it has the same "%.2f" digits, so
// neither conversion is needed. False for any other token, which
// ParseDecimal then reads.
bool ReadPlainHundredths(std::string_view token, Hundredths& hundredths);

// A gain token's status as ParseDecimal gives it, and the hundredths of
// its value when it is a number.
DecimalStatus ParseGain(std::string_view token, Hundredths& hundredths);

// "%*.2f" of the value that hundredths shows, at the end of out; at most
// kLargestHundredths.
void AppendHundredths(const Hundredths& hundredths, int width, std::string& out);
// The same written backwards so that it ends just before end, into room for
// kHundredthsRoom characters or width, whichever is more; returns where it
// starts.
constexpr int kHundredthsRoom = 20;
char* PutHundredths(const Hundredths& hundredths, int width, char* end);

// "90" for a whole number of degrees, "22.50" otherwise.
std::string AngleText(long hundredths);

// value with the given decimals, never "-0.00".
std::string Fixed(double value, int decimals);

// "144 MHz", "1296.5 MHz".
std::string FrequencyText(double mhz);

}  // namespace velk::nec2table
