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

struct TableLayout {
  int Step = 2;
  std::function<double(int elevation, int azimuth)> Gain = [](int, int) { return 0.0; };
  std::string RowTail;  // written after the third real of every row
};

inline TableLayout WithStep(int step) {
  TableLayout layout;
  layout.Step = step;
  return layout;
}

inline int RowsPerSlice(const TableLayout& layout) { return 360 / layout.Step; }
inline int SliceLines(const TableLayout& layout) { return RowsPerSlice(layout) + 4; }

// Indexes into the list of lines (0-based).
inline int ElevationLine(const TableLayout& layout, int elevation) {
  return kTableHeaderLines + (elevation + 90) / layout.Step * SliceLines(layout) + 1;
}
inline int RowLine(const TableLayout& layout, int elevation, int azimuth) {
  return ElevationLine(layout, elevation) + 2 + azimuth / layout.Step;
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

inline std::vector<std::string> TableLines(const TableLayout& layout) {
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
  for (int e = -90; e <= 90; e += layout.Step) {
    lines.push_back("");
    lines.push_back(ElevationLineText(e));
    lines.push_back(" Deg      V dB      H dB    Tot dB");
    for (int a = 0; a < 360; a += layout.Step) lines.push_back(RowText(a, layout.Gain(e, a), layout.RowTail));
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
