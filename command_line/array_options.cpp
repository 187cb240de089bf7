// Spacings are decimals as written, like the elevations: the i-th of a
// range is FROM + i STEP made in extended and rounded once to a double.
#include "command_line/array_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "numbers/number_syntax.h"
#include "sky/physical_constants.h"

namespace velk {

namespace {

// A sweep longer than any output is read for; it keeps the run bounded.
constexpr long double kMostSpacings = 10000.0L;


// A spacing of a range as the shortest text that gives its double back.
std::string DoubleText(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// One direction's value or range with its unit.
SpacingAxis Axis(const std::string& text) {
  SpacingAxis axis;
  std::string number;
  std::string unit;
  if (text.size() > 2 && text.compare(text.size() - 2, 2, "wl") == 0) {
    number = text.substr(0, text.size() - 2);
    unit = "wl";
  } else if (text.size() > 1 && text.back() == 'm') {
    number = text.substr(0, text.size() - 1);
    unit = "m";
    axis.Metres = true;
  } else {
    throw ArrayRefusal{"--spacing: \"" + text + "\" has no unit: m or wl"};
  }
  const size_t first = number.find(':');
  if (first == std::string::npos) {
    const std::optional<long double> value = ParseDecimalReal(number);
    if (!value) throw ArrayRefusal{"--spacing: \"" + text + "\" is not a distance or FROM:TO:STEP"};
    if (!(*value > 0.0L)) throw ArrayRefusal{"--spacing: \"" + text + "\" is not above 0"};
    axis.Values.push_back(static_cast<double>(*value));
    axis.Texts.push_back(text);
    return axis;
  }
  const size_t second = number.find(':', first + 1);
  const std::optional<long double> from = ParseDecimalReal(number.substr(0, first));
  const std::optional<long double> to =
      second == std::string::npos ? std::nullopt : ParseDecimalReal(number.substr(first + 1, second - first - 1));
  const std::optional<long double> step =
      second == std::string::npos ? std::nullopt : ParseDecimalReal(number.substr(second + 1));
  if (!from || !to || !step) throw ArrayRefusal{"--spacing: \"" + text + "\" is not a distance or FROM:TO:STEP"};
  if (!(*from > 0.0L)) throw ArrayRefusal{"--spacing: \"" + text + "\" is not above 0"};
  if (!(*to > *from && *step > 0.0L))
    throw ArrayRefusal{"--spacing: \"" + text + "\" does not rise: FROM < TO and STEP above 0"};
  // A step that falls short of TO by a rounding still reaches it.
  const long double count = std::floor((*to - *from) / *step * (1.0L + 1e-12L)) + 1.0L;
  if (count > kMostSpacings) throw ArrayRefusal{"--spacing: \"" + text + "\" gives more than 10000 spacings"};
  for (long double i = 0.0L; i < count; i += 1.0L) {
    const double value = static_cast<double>(std::min(*from + i * *step, *to));
    axis.Values.push_back(value);
    axis.Texts.push_back(DoubleText(value) + unit);
  }
  return axis;
}

}  // namespace

size_t ArrayOptions::Count() const {
  return (Across ? Across->Values.size() : 1) * (Up ? Up->Values.size() : 1);
}

std::string ArrayOptions::SpacingText(size_t i) const {
  const size_t ups = Up ? Up->Values.size() : 1;
  std::string text;
  if (Across) text = Across->Texts[i / ups];
  if (Up) text += (text.empty() ? "" : ",") + Up->Texts[i % ups];
  return text;
}

std::string ArrayOptions::LayoutText() const {
  return std::to_string(Layout.Across) + "x" + std::to_string(Layout.Up);
}

std::optional<std::vector<ArraySpacing>> ArrayOptions::InWavelengths(
    const std::optional<long double>& frequencyMHz) const {
  if (Metres() && !frequencyMHz) return std::nullopt;
  // lambda = c / f, f in MHz, in the factor's doubles.
  const double wavelength =
      frequencyMHz ? static_cast<double>(kSpeedOfLight / (static_cast<double>(*frequencyMHz) * 1e6L)) : 1.0;
  const auto inWavelengths = [wavelength](const SpacingAxis& axis, size_t i) {
    return axis.Metres ? axis.Values[i] / wavelength : axis.Values[i];
  };
  std::vector<ArraySpacing> spacings;
  const size_t ups = Up ? Up->Values.size() : 1;
  for (size_t i = 0; i < Count(); ++i) {
    ArraySpacing spacing;
    if (Across) spacing.Across = inWavelengths(*Across, i / ups);
    if (Up) spacing.Up = inWavelengths(*Up, i % ups);
    spacings.push_back(spacing);
  }
  return spacings;
}

ArrayLayout ArrayLayoutNamed(const std::string& text) {
  const size_t x = text.find('x');
  const auto copies = [](const std::string& part) -> std::optional<int> {
    if (part.empty() || part.size() > 2 || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    const int n = std::stoi(part);
    if (n < 1 || n > kMostCopies) return std::nullopt;
    return n;
  };
  const std::optional<int> across = x == std::string::npos ? std::nullopt : copies(text.substr(0, x));
  const std::optional<int> up = x == std::string::npos ? std::nullopt : copies(text.substr(x + 1));
  if (!across || !up)
    throw ArrayRefusal{"--array: \"" + text + "\" is not HxV with H and V from 1 to " + std::to_string(kMostCopies)};
  return {*across, *up};
}

void TakeSpacing(const std::string& text, ArrayOptions& options) {
  const ArrayLayout& layout = options.Layout;
  const size_t comma = text.find(',');
  const int given = comma == std::string::npos ? 1 : 2;
  const int needed = (layout.Across > 1 ? 1 : 0) + (layout.Up > 1 ? 1 : 0);
  const std::string name = options.LayoutText();
  if (needed == 0) throw ArrayRefusal{"--spacing: " + name + " is one copy, which has no spacing"};
  if (given != needed)
    throw ArrayRefusal{"--spacing: " + name + " needs " +
                       (needed == 1 ? std::string("one spacing, between its neighbours")
                                    : std::string("two spacings, H,V"))};
  if (needed == 2) {
    options.Across = Axis(text.substr(0, comma));
    options.Up = Axis(text.substr(comma + 1));
  } else if (layout.Across > 1) {
    options.Across = Axis(text);
  } else {
    options.Up = Axis(text);
  }
  if (options.Count() > static_cast<size_t>(kMostSpacings))
    throw ArrayRefusal{"--spacing: \"" + text + "\" gives more than 10000 spacings"};
}

}  // namespace velk
