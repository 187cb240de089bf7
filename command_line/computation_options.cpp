// Elevations are decimals as written: the i-th of a range is FROM + i STEP
// made in extended and rounded once to a double, so that 0:1:0.1 gives the
// doubles nearest 0.1, 0.2, ... rather than their sums' errors.
#include "command_line/computation_options.h"

#include <algorithm>
#include <cmath>

#include "analysis/pattern_geometry.h"
#include "numbers/number_syntax.h"

namespace velk {

namespace {

// More rows than any output is read for; it keeps the run bounded.
constexpr long double kMostElevations = 10000.0L;

bool OnScreenGrid(long double elevation) {
  return elevation >= 0.0L && elevation <= 90.0L &&
         std::fmod(elevation, static_cast<long double>(kAntennaElevationStep)) == 0.0L;
}

}  // namespace

Integration IntegrationNamed(const std::string& text) {
  if (text == "screen") return Integration::Screen;
  if (text == "refined") return Integration::Refined;
  throw ComputationRefusal{"--integration: \"" + text + "\" is not screen or refined"};
}

std::vector<double> ElevationRange(const std::string& text, Integration method) {
  const size_t first = text.find(':');
  const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  const auto refused = [&text] {
    return ComputationRefusal{"--elevations: \"" + text +
                              "\" is not FROM:TO:STEP with 0 <= FROM <= TO <= 90 and STEP above 0"};
  };
  if (second == std::string::npos) throw refused();
  const std::optional<long double> from = ParseDecimalReal(text.substr(0, first));
  const std::optional<long double> to = ParseDecimalReal(text.substr(first + 1, second - first - 1));
  const std::optional<long double> step = ParseDecimalReal(text.substr(second + 1));
  if (!from || !to || !step || !(*from >= 0.0L && *from <= *to && *to <= 90.0L && *step > 0.0L)) throw refused();
  // A step that falls short of TO by a rounding still reaches it.
  const long double count = std::floor((*to - *from) / *step * (1.0L + 1e-12L)) + 1.0L;
  if (count > kMostElevations)
    throw ComputationRefusal{"--elevations: \"" + text + "\" gives more than 10000 elevations"};
  std::vector<double> elevations;
  for (long double i = 0.0L; i < count; i += 1.0L)
    elevations.push_back(static_cast<double>(std::min(*from + i * *step, *to)));
  if (method == Integration::Screen && elevations != ScreenElevations())
    throw ComputationRefusal{"--elevations: \"" + text +
                             "\" needs --integration refined: the screen's rule has 0, 5, ..., 90 only"};
  return elevations;
}

std::vector<double> AtElevations(const std::string& text, Integration method) {
  std::vector<double> elevations;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const std::optional<long double> value = ParseDecimalReal(item);
    if (method == Integration::Screen && !(value && OnScreenGrid(*value)))
      throw ComputationRefusal{"--at: \"" + item + "\" is not one of 0, 5, ..., 90" +
                               " (any elevation from 0 to 90 with --integration refined)"};
    if (!(value && *value >= 0.0L && *value <= 90.0L))
      throw ComputationRefusal{"--at: \"" + item + "\" is not an elevation from 0 to 90"};
    const double elevation = static_cast<double>(*value);
    if (std::find(elevations.begin(), elevations.end(), elevation) != elevations.end())
      throw ComputationRefusal{"--at: \"" + item + "\" given twice"};
    elevations.push_back(elevation);
    if (comma == std::string::npos) return elevations;
    start = comma + 1;
  }
}

void TakeEfficiency(const std::string& text, ComputeRequest& request) {
  if (text == "table") {
    request.Source = EfficiencySource::Table;
    return;
  }
  const std::optional<long double> value = ParseDecimalReal(text);
  if (!(value && *value > 0.0L && *value <= 1.0L))
    throw ComputationRefusal{"--efficiency: \"" + text + "\" is not above 0 and at most 1, nor table"};
  request.Source = EfficiencySource::Given;
  request.Efficiency = *value;
}

std::vector<double> WithCompared(std::vector<double> elevations, const std::vector<double>& compared) {
  if (elevations.empty()) elevations = ScreenElevations();
  for (const double e : compared)
    if (std::find(elevations.begin(), elevations.end(), e) == elevations.end()) elevations.push_back(e);
  return elevations;
}

}  // namespace velk
