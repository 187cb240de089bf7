// Writing the far-field table VELK reads.
#include "nec_output/table.h"

#include <cstdio>
#include <string>

#include "text/escape.h"
#include "nec_output/text.h"

namespace velk::nec2table {

namespace {

// About as much as a disk takes in one write; the table is never held whole.
constexpr size_t kPieceSize = 64 * 1024;

// "%9d" of an azimuth, 0 to 359, written backwards to end before end.
char* PutAzimuth(int azimuth, char* end) {
  char* first = end;
  do {
    *--first = static_cast<char>('0' + azimuth % 10);
    azimuth /= 10;
  } while (azimuth != 0);
  while (end - first < 9) *--first = ' ';
  return first;
}

}  // namespace

bool WriteTable(const Table& table, std::string_view inputName,
                const std::function<bool(std::string_view)>& write) {
  const TableHeading heading{"Far-field table written by nec2table from a nec2c run",
                             "Input file: " + TerminalPrintable(inputName),
                             "Frequency: " +
                                 (table.Frequency ? FrequencyText(*table.Frequency) : std::string("unknown")),
                             ""};
  return WriteTable(table, heading, write);
}

bool WriteTable(const Table& table, const TableHeading& heading, const std::function<bool(std::string_view)>& write) {
  std::string out;
  auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  auto flush = [&out, &write](bool always) {
    if (out.size() < kPieceSize && !always) return true;
    bool ok = write(out);
    out.clear();
    return ok;
  };
  char text[128];
  line(heading.Title);
  line(heading.Source);
  line(heading.About);
  std::snprintf(text, sizeof text, "Step: %d degrees in elevation and azimuth", table.Step);
  line(text);
  line("Free space; power gains in dBi; -999.99 where there is no field");
  line("Elevation = 90 - theta, azimuth = phi" + heading.DirectionsNote);
  line("One slice per elevation from -90 to 90, one row per azimuth from 0 to 360 - step");
  // velk --efficiency table reads this line; the Compute passes over it.
  if (table.Efficiency && *table.Efficiency > 0 && *table.Efficiency <= 1) {
    std::snprintf(text, sizeof text, "Efficiency = %.2f %%", 100 * *table.Efficiency);
    line(text);
  } else {
    line("");
  }
  line("");
  for (int slice = 0; slice < table.Slices(); ++slice) {
    line("");
    std::snprintf(text, sizeof text, "%-35s%d", "Elevation angle, degrees:", table.ElevationOf(slice));
    line(text);
    line("  Azimuth    Vert dBi   Horiz dBi   Total dBi");
    for (int a = 0; a < table.Azimuths(); ++a) {
      // "%9d%12.2f%12.2f%12.2f" of the azimuth and the gains, written
      // backwards from their hundredths: printing them was most of the
      // writing's time, and one buffer for the row, two digits at a time,
      // takes the whole run to 0.95 x of appending each field.
      const std::array<double, 3>& g = table.At(slice, a);
      char row[9 + 3 * kHundredthsRoom + 2];
      char* const end = row + sizeof row;
      char* first = end;
      *--first = '\n';
      *--first = '\r';
      bool plain = true;
      for (int k = 2; k >= 0 && plain; --k) {
        // The gains were checked against kSmallestGain and kLargestGain,
        // so each fits its column with a blank to spare.
        const Hundredths shown = ShownHundredths(g[k]);
        plain = shown.Magnitude <= kLargestHundredths;
        if (plain) first = PutHundredths(shown, kGainColumnWidth, first);
      }
      if (plain) {
        first = PutAzimuth(a * table.Step, first);
        out.append(first, static_cast<size_t>(end - first));
      } else {
        // Room for the largest double's 309 digits, three times.
        char wide[1024];
        std::snprintf(wide, sizeof wide, "%9d%*.2f%*.2f%*.2f", a * table.Step, kGainColumnWidth, g[0],
                      kGainColumnWidth, g[1], kGainColumnWidth, g[2]);
        line(wide);
      }
    }
    line("");
    if (!flush(false)) return false;
  }
  return flush(true);
}

}  // namespace velk::nec2table
