// Far-field tables for tests, written as the reader expects them: 9 header
// lines, then per elevation a title line, the elevation line (35 characters
// of label, then the elevation), a heading line, one row per azimuth
// (azimuth, two reals, the gain in dBi) and a closing line. The lines are
// built as a list first, so a test can take one out, cut the list short or
// change a line before it is written.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace velk::testing {

inline constexpr int kTableHeaderLines = 9;

struct TableSpec {
  int step = 2;
  std::function<double(int elevation, int azimuth)> gain = [](int, int) { return 0.0; };
  std::string rowTail;  // written after the third real of every row
};

inline TableSpec WithStep(int step) {
  TableSpec spec;
  spec.step = step;
  return spec;
}

inline int RowsPerSlice(const TableSpec& spec) { return 360 / spec.step; }
inline int SliceLines(const TableSpec& spec) { return RowsPerSlice(spec) + 4; }

// Indexes into the list of lines (0-based).
inline int ElevationLine(const TableSpec& spec, int elevation) {
  return kTableHeaderLines + (elevation + 90) / spec.step * SliceLines(spec) + 1;
}
inline int RowLine(const TableSpec& spec, int elevation, int azimuth) {
  return ElevationLine(spec, elevation) + 2 + azimuth / spec.step;
}

inline std::string ElevationLineText(int elevation) {
  std::string label = "   Elevation slice,  elevation =";
  label.resize(35, ' ');
  return label + std::to_string(elevation) + " deg.";
}

inline std::string RowText(int azimuth, double gain, const std::string& tail = "") {
  char text[96];
  std::snprintf(text, sizeof text, "%4d %9.2f %9.2f %9.2f", azimuth, gain - 3.01, gain - 3.02, gain);
  return text + tail;
}

inline std::vector<std::string> TableLines(const TableSpec& spec) {
  std::vector<std::string> lines = {
      "Far field table for the analysis tests",
      "",
      "Frequency = 14.1 MHz",
      "Reference = 0 dBi",
      "",
      "Azimuth slices, full range",
      "",
      "Units: dBi",
      "",
  };
  for (int e = -90; e <= 90; e += spec.step) {
    lines.push_back("");
    lines.push_back(ElevationLineText(e));
    lines.push_back(" Deg      V dB      H dB    Tot dB");
    for (int a = 0; a < 360; a += spec.step) lines.push_back(RowText(a, spec.gain(e, a), spec.rowTail));
    lines.push_back("");
  }
  return lines;
}

inline void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                       const std::string& lineEnd = "\r\n") {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << lineEnd;
}

}  // namespace velk::testing
