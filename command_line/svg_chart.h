// The chart of the command line: total temperature and G/T against antenna
// elevation, one line per table, as a standalone SVG picture.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/pattern_geometry.h"
#include "elementary/extended.h"

namespace velk {

struct ChartSeries {
  std::string Name;   // the table as given on the command line
  std::string Label;  // in the legend
  std::vector<double> Elevations;  // degrees, rising (or a sweep's spacings); the values below one each
  std::vector<long double> TotalTemperature;
  std::vector<long double> GainOverTemperature;
};

// The horizontal axis of both charts: its range, its ticks and its title.
struct ChartAxis {
  double Low;
  double High;
  double Tick;
  std::string Title;
};
// Antenna elevation, 0 to 90 degrees.
ChartAxis ElevationAxis();
// The spacings of a sweep (ChartSeries::Elevations holding them), in
// metres or wavelengths.
ChartAxis SpacingAxis(const std::vector<ChartSeries>& series, bool metres);

// systemGainOverTemperature: the G/T values are the system's, and the chart
// says so; the subtitle over both charts names the settings.
std::string SvgChart(const std::vector<ChartSeries>& series, bool systemGainOverTemperature,
                     const std::string& subtitle, const ChartAxis& axis = ElevationAxis());

}  // namespace velk
