// The options of an array of copies of each table: --array HxV, --spacing
// H[,V] with its units and ranges, --feed-loss and --write-table, checked
// here and refused in the options' words; the spacings in wavelengths once
// the run's frequency is known.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/array_pattern.h"

namespace velk {

// A refusal of one of these options: "NAME: what went wrong".
struct ArrayRefusal {
  std::string Message;
};

// The spacings of one direction: one value or a range, in metres or in
// wavelengths, each with its text as the outputs name it ("3.1m").
struct SpacingAxis {
  bool Metres = false;
  std::vector<double> Values;  // in the unit written
  std::vector<std::string> Texts;

  bool operator==(const SpacingAxis&) const = default;
};

struct ArrayOptions {
  ArrayLayout Layout;
  // The directions in which the array has more than one copy.
  std::optional<SpacingAxis> Across;
  std::optional<SpacingAxis> Up;
  long double FeedLossDecibels = 0.0L;
  std::string TablePath;  // --write-table

  bool operator==(const ArrayOptions&) const = default;

  bool Metres() const { return (Across && Across->Metres) || (Up && Up->Metres); }
  // Every spacing of the sweep, across the outer loop and up the inner one.
  size_t Count() const;
  // "3.1m,3.3m", "0.9wl": the i-th spacing as written.
  std::string SpacingText(size_t i) const;
  // "2x2"
  std::string LayoutText() const;
  // In wavelengths, metres taken at the frequency (MHz); nothing where a
  // spacing is in metres and there is no frequency.
  std::optional<std::vector<ArraySpacing>> InWavelengths(const std::optional<long double>& frequencyMHz) const;
};

// "HxV", each from 1 to kMostCopies.
ArrayLayout ArrayLayoutNamed(const std::string& text);
inline constexpr int kMostCopies = 16;

// --spacing's text for the layout.
void TakeSpacing(const std::string& text, ArrayOptions& options);


}  // namespace velk
