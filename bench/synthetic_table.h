// Far-field tables for the benchmarks, written as a modelling program would:
// a smooth main lobe at the boresight with a back lobe and a ripple, so that
// the gains vary from row to row as in a real table, with two decimals and
// their largest value at elevation 0, azimuth 0.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace velk::bench {

inline double SyntheticGain(int elevation, int azimuth) {
  constexpr double kDegree = M_PI / 180.0;
  const double forward = std::cos(elevation * kDegree) * std::cos(azimuth * kDegree / 2.0);
  const double ripple =
      (elevation == 0 && azimuth == 0) ? 0.0 : 0.01 + 0.013 * ((azimuth * 7 + (elevation + 90) * 3) % 11);
  return 12.0 * forward * forward - 8.0 - ripple;
}

// The table's text; gainOf(elevation, azimuth) gives each row's gain, and
// separator stands between the columns of a row.
template <typename Gain>
std::string SyntheticTable(int step, Gain gainOf, const std::string& separator = "   ") {
  std::string text;
  for (int i = 0; i < 9; ++i) text += "header line " + std::to_string(i) + "\r\n";
  char line[160];
  for (int elevation = -90; elevation <= 90; elevation += step) {
    text += "\r\n";
    std::snprintf(line, sizeof line, "                 Elevation angle = %d deg.\r\n", elevation);
    text += line;
    text += " Azimuth      V dB      H dB    Tot dB\r\n";
    for (int azimuth = 0; azimuth < 360; azimuth += step) {
      const double gain = gainOf(elevation, azimuth);
      std::snprintf(line, sizeof line, "%5d%s%7.2f%s%7.2f%s%7.2f\r\n", azimuth, separator.c_str(), gain - 3.01,
                    separator.c_str(), gain - 3.02, separator.c_str(), gain);
      text += line;
    }
    text += "\r\n";
  }
  return text;
}

inline std::string SyntheticTable(int step) { return SyntheticTable(step, SyntheticGain); }

}  // namespace velk::bench
