// The far-field table nec2table writes, and the way it is written: nine
// header lines, then one slice per elevation from -90 to 90 (elevation = 90 -
// theta), each a blank line, an elevation line whose number starts after its
// first 35 characters, a heading line, one row per azimuth 0, step, ..., 360
// - step (azimuth = phi) with the vertical, horizontal and total gains in
// dBi, and a closing blank line; CR LF line ends.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nec_output/text.h"

namespace velk::nec2table {

// Each gain column is this wide and shows two decimals; a gain is written
// only if it leaves at least one blank before it, so columns never touch.
constexpr int kGainColumnWidth = 12;
constexpr double kLargestGain = 99999999.99;   // 11 characters
constexpr double kSmallestGain = -9999999.99;  // 11 characters with the sign

// Whether a gain's two decimals lie within kSmallestGain and kLargestGain.
inline bool FitsGainColumn(const Hundredths& gain) {
  return gain.Magnitude <= (gain.Negative ? 999'999'999u : 9'999'999'999u);
}

struct Table {
  int Step = 0;  // degrees, the same in elevation and azimuth
  std::optional<double> Frequency;  // MHz
  int64_t Line = 0;  // the RADIATION PATTERNS heading it comes from
  bool Loaded = false;  // the model has an LD card
  std::optional<double> Efficiency;  // radiated over input power, from the power budget
  // The gains as the table shows them (two decimals): vertical, horizontal,
  // total, slice by slice from elevation -90, azimuth by azimuth from 0.
  std::vector<std::array<double, 3>> Gains;

  int Slices() const { return 180 / Step + 1; }
  int Azimuths() const { return 360 / Step; }
  const std::array<double, 3>& At(int slice, int azimuth) const {
    return Gains[static_cast<size_t>(slice) * Azimuths() + azimuth];
  }
  int ElevationOf(int slice) const { return -90 + slice * Step; }
};

// What a table's header says of where it comes from: its first three lines,
// and what its fifth adds after "Elevation = 90 - theta, azimuth = phi".
struct TableHeading {
  std::string Title;
  std::string Source;
  std::string About;
  std::string DirectionsNote;
};

// Hands the table's text to write piece by piece; false as soon as write is.
bool WriteTable(const Table& table, const TableHeading& heading, const std::function<bool(std::string_view)>& write);
// The same under nec2table's heading, for the nec2c output of that name.
bool WriteTable(const Table& table, std::string_view inputName,
                const std::function<bool(std::string_view)>& write);

}  // namespace velk::nec2table
