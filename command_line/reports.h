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

// How the brightness the tables were integrated against is written.
struct BrightnessDescription {
  long double SkyTemperature;
  long double EarthTemperature;
};

// Rows 1 to 22 of the table's results screen, trailing blanks removed, each
// ended by a line feed; with the system columns after rows 3 to 22.
std::string TextBlock(const TableReport& report);

// Every number as the shortest text that gives back the same double; inf,
// -inf and nan where it is not finite.
std::string CsvNumber(long double value);

std::string Csv(const std::vector<TableReport>& reports, bool system);
std::string Json(const std::vector<TableReport>& reports, const BrightnessDescription& brightness,
                 const std::optional<ReceiverChain>& chain);
std::string CompareText(const std::vector<TableReport>& reports, const std::vector<int>& elevations, bool system);
std::string CompareCsv(const std::vector<TableReport>& reports, const std::vector<int>& elevations, bool system);

}  // namespace velk
