// What the command line writes of the computed tables: the text blocks of
// the results screen, CSV and JSON, and the comparisons, one line a table.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/results.h"
#include "analysis/system_temperature.h"

namespace velk {

struct TableReport {
  std::string Name;  // as given on the command line
  std::optional<Results> Values;  // nothing for a refused table
  std::string Error;              // the refusal's message
  std::optional<std::array<SystemRow, kAntennaElevationCount>> System;
};

// How the brightness the tables were integrated against is written: the
// uniform sky and earth, a profile's file, or an atmosphere's zenith
// brightness over its earth.
struct BrightnessDescription {
  enum class Kind { Uniform, Profile, Atmosphere };
  Kind Type = Kind::Uniform;
  long double SkyTemperature = 0.0L;
  long double EarthTemperature = 0.0L;
  std::string ProfilePath;
  long double ZenithTemperature = 0.0L;
};

// Rows 1 to 22 of the table's results screen, trailing blanks removed, each
// ended by a line feed; with the system columns after rows 3 to 22, and
// after a line that names it for a brightness other than the uniform one.
std::string TextBlock(const TableReport& report, const BrightnessDescription& brightness);

// Every number as the shortest text that gives back the same double; inf,
// -inf and nan where it is not finite.
std::string CsvNumber(long double value);

std::string Csv(const std::vector<TableReport>& reports, bool system);
std::string Json(const std::vector<TableReport>& reports, const BrightnessDescription& brightness,
                 const std::optional<ReceiverChain>& chain);
std::string CompareText(const std::vector<TableReport>& reports, const std::vector<int>& elevations, bool system);
std::string CompareCsv(const std::vector<TableReport>& reports, const std::vector<int>& elevations, bool system);

}  // namespace velk
