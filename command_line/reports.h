// What the command line writes of the computed tables: the text blocks of
// the results screen, CSV and JSON, the comparisons one line a table, and
// the settings in words.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/compute_table.h"
#include "analysis/results.h"
#include "analysis/source_noise.h"
#include "analysis/table_results.h"
#include "analysis/system_temperature.h"
#include "sky/sky.h"

namespace velk {

// A design's G/T less the reference design's at one elevation, in dB.
struct ReferenceDifference {
  long double GainOverTemperature;
  long double SystemGainOverTemperature;  // 0 without the system values
};

struct TableReport {
  std::string Name;  // as given on the command line; "NAME @ 144.300 MHz" for one frequency of a sweep
  std::optional<double> FrequencyMHz;  // of a pattern from a NEC-2 output
  // What the outputs call the design in place of its name, where it has
  // one: --label's, or one that the input itself gives.
  std::string Label;
  std::optional<TableResults> Values;  // nothing for a refused table
  // The sky of this result where it has one of its own (made at its
  // frequency); the run's otherwise.
  std::optional<Sky> OwnSky;
  std::string Error;                   // the refusal's message
  std::optional<std::vector<SystemRow>> System;  // one per row of Values
  std::optional<std::vector<ReferenceDifference>> VsReference;  // --reference, one per row of Values
  bool IsReference = false;  // the design the others are compared with
  std::vector<std::string> Warnings;   // of a table computed, as standard error has them
  // The Sun's disc as this result has it: its flux at the result's
  // frequency and the brightness that makes; the Moon's.
  struct SunDisc {
    long double FluxUnits;
    long double FrequencyMegahertz;
    long double Diameter;     // degrees
    long double Temperature;  // K
  };
  struct MoonDisc {
    long double Diameter;
    long double Temperature;
  };
  std::optional<SunDisc> Sun;
  std::optional<MoonDisc> Moon;
  // One per row of Values, where the source is asked for.
  std::optional<std::vector<SourceNoise>> SunNoise;
  std::optional<std::vector<SourceNoise>> MoonNoise;
  std::optional<std::vector<MeasuredSunNoise>> MeasuredSun;
};

// The reports of the computed tables, in their order: the refused ones are
// said on standard error and written nowhere else.
std::vector<const TableReport*> Computed(const std::vector<TableReport>& reports);

// The label, or the name where there is none.
const std::string& LabelOf(const TableReport& report);

// Under what the values were computed, as every output names it.
struct RunSettings {
  std::optional<ReceiverChain> Chain;            // none without the receiver options
  std::optional<long double> FrequencyMegahertz;  // where the run has one
  Integration Method = Integration::Screen;
};

// The settings in one line of words: the sky and its values, the earth, the
// receiver and its feed line, the integration and the frequency; escaped as
// standard error escapes names.
std::string SettingsInWords(const Sky& sky, const RunSettings& settings);
// The words of a sky scaled from 408 MHz to each result's frequency, in
// front of which an atmosphere of the zenith brightness stands where there
// is one, over the earth: the settings' sky where each result has its own.
std::string EachFrequencySkyWords(const GalacticSky& galaxy, const std::optional<long double>& zenithTemperature,
                                  long double earthTemperature);
// The settings' words with those in place of one sky's.
std::string SettingsInWords(const std::string& skyWords, const RunSettings& settings);

// Words such as the settings' in lines of up to 80 columns, broken after a
// "; ", each ended by a line feed.
std::string LinesOfWords(const std::string& words);

// The value of each design that the by-elevation comparison shows.
enum class ShownValue { GainOverTemperature, Total, System, SystemGainOverTemperature };

// One value of a row: its key in CSV and JSON, its words for people, the
// decimals the screen rounds it to, and the value of a report's row.
struct RowValue {
  const char* Key;
  const char* Words;
  int Decimals;
  long double (*Of)(const TableReport& report, int row);
};
RowValue RowValueOf(ShownValue shown);
// The difference from the reference that goes with the value: of the
// system G/T for the system's values, of G/T for the others.
RowValue ReferenceDifferenceOf(ShownValue shown);


// RFC 4180: a field with a comma, a quote or a line end is quoted, its quotes
// doubled.
std::string CsvField(const std::string& text);

// Rows 1 to 22 of the table's results screen, trailing blanks removed, each
// ended by a line feed; with the system columns after rows 3 to 22, and
// after a line that names the sky for any but the uniform one and a line
// that names the refined integral and its largest error estimate. Rows at
// other elevations than 0, 5, ..., 90 follow the screen's first three rows
// one line each, in the screen's columns and rounding, the elevation with
// the decimals it needs (up to 3), the columns moved right to make room.
std::string TextBlock(const TableReport& report, const Sky& sky);

// What the average gain says of the table, where it is out of place, as
// the messages after "velk: NAME: ".
std::vector<std::string> AverageGainWarnings(const TableResults& results);

// An elevation as the outputs name it: its integer digits when it is whole,
// else its shortest digits ("12.5").
std::string ElevationText(double elevation);

// Every value as the shortest text that gives back the same extended value
// (FormatShortest), so that, read back and rounded as the screen rounds,
// it gives the screen's digits; inf, -inf and nan where it is not finite.
std::string CsvNumber(long double value);
// A double, such as the chart's axes, as the shortest text that gives it back.
std::string CsvNumber(double value);

std::string Csv(const std::vector<TableReport>& reports, bool system);
// Each computed table with the sky it was computed for.
std::string Json(const std::vector<TableReport>& reports, const Sky& sky, const std::optional<ReceiverChain>& chain);
// The settings' words on the line above the comparison's table.
std::string CompareText(const std::vector<TableReport>& reports, const std::vector<double>& elevations, bool system,
                        const std::string& settings);
std::string CompareCsv(const std::vector<TableReport>& reports, const std::vector<double>& elevations, bool system);

// One table's sweep of the spacings of an array of its copies.
struct SweepReport {
  std::string Name;   // "NAME 2x2"
  std::string Label;  // the table's label and the layout, or the name
  std::optional<double> FrequencyMHz;
  long double ElementMaxGain;  // linear
  std::vector<std::string> Spacings;  // as written, one per spacing
  std::vector<ArraySpacingResults> Results;  // one per spacing, its rows at the --at elevations
  std::optional<std::vector<std::vector<SystemRow>>> System;  // per spacing, per row
};

// The spacing of the greatest maximum gain, and of the best G/T (the
// system's with the receiver options) at each row; the first of equals.
size_t MostGain(const SweepReport& sweep);
size_t BestGainOverTemperature(const SweepReport& sweep, size_t row, bool system);

// One line per spacing: the spacing, the array's maximum gain, the stacking
// gain, the side lobe and its direction, and the temperature and G/T (and
// the system's) at each --at elevation; then the best spacings.
std::string SweepText(const std::vector<SweepReport>& sweeps, bool system, const std::string& settings);
std::string SweepCsv(const std::vector<SweepReport>& sweeps, bool system);
std::string SweepJson(const std::vector<SweepReport>& sweeps, const Sky& sky, const std::optional<ReceiverChain>& chain);

}  // namespace velk
