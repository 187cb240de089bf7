// The command line of velk with far-field tables: the options, each checked
// as the interactive fields check theirs, and the one-line message of a
// usage error. Parsing reads no file and makes no model: the sky is made
// from its options when the command runs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/source_noise.h"
#include "analysis/table_results.h"
#include "command_line/array_options.h"
#include "command_line/reports.h"
#include "elementary/extended.h"
#include "sky/sky.h"

namespace velk {

enum class OutputFormat { Text, Csv, Json };

// The sky as the options give it: values and a path, checked but not yet
// read or made (MakeSky).
struct SkyOptions {
  UniformSky Uniform;                            // --sky, --earth
  std::optional<std::string> ProfilePath;        // --sky-profile, in place of the uniform sky and earth
  std::optional<long double> ZenithTemperature;  // --atmosphere, over the --earth
  std::optional<long double> BackgroundTemperature;  // --background, behind the atmosphere
  // --sky-408 at --frequency, in place of --sky or the background; without
  // --frequency at each result's (FrequencyMegahertz 0 until then).
  std::optional<GalacticSky> Galaxy;

  bool operator==(const SkyOptions&) const = default;
};

// --sun: one flux at the frequency, or the fluxes of the observatories'
// frequencies to interpolate between; its disc.
struct SunOptions {
  std::optional<long double> FluxUnits;  // SFU at the frequency
  std::vector<FluxPoint> Fluxes;         // F:S,... rising in frequency
  long double Diameter = kDefaultSunDiameter;  // degrees

  bool operator==(const SunOptions&) const = default;
};

// --moon: a disc of one brightness.
struct MoonOptions {
  long double Temperature = kDefaultMoonTemperature;  // K
  long double Diameter = kDefaultMoonDiameter;        // degrees

  bool operator==(const MoonOptions&) const = default;
};

struct Options {
  std::vector<std::string> Tables;
  SkyOptions Sky;
  // --frequency: the frequency of the computation (of a sky scaled from
  // 408 MHz), which also chooses a NEC-2 sweep's pattern (the nearest within
  // 0.001 MHz).
  std::optional<long double> FrequencyMegahertz;
  OutputFormat Format = OutputFormat::Text;
  bool Compare = false;
  std::vector<double> CompareElevations = {30};  // --at, in the order given; every one --by-elevation
  // --integration, --elevations (with --at's added for the refined
  // integral), --efficiency, --antenna-temperature
  ComputeRequest Computation;
  bool Strict = false;  // --strict: a table whose average gain is out of place is refused
  bool ByElevation = false;
  ShownValue Show = ShownValue::GainOverTemperature;  // --show
  std::map<std::string, std::string> Labels;  // --label: the table's name, its label
  std::optional<std::string> Reference;       // one of the tables
  std::optional<long double> ReceiverTemperature;  // --receiver, or from --noise-figure
  long double LineLossDecibels = 0.0L;
  bool System = false;  // any of --receiver, --noise-figure, --line-loss
  std::string ChartPath;  // --svg
  unsigned Jobs = 0;      // 0: one per processor
  std::optional<int> PatternStep;  // --step: of a NEC-2 output's whole-sphere patterns, the one at 1, 2 or 3 degrees
  std::optional<SunOptions> Sun;
  std::optional<MoonOptions> Moon;
  std::optional<long double> MeasuredSunDecibels;  // --measured-sun: the Y-factor measured on the Sun
  // --array and what goes with it: each table computed as an array of its
  // copies, by the refined integral; a sweep of spacings at the --at
  // elevations.
  std::optional<ArrayOptions> Array;

  bool Sweep() const { return Array && Array->Count() > 1; }

  bool operator==(const Options&) const = default;
};

// What the command line asks for: a run, the help or the version, or a
// usage error with its message ("NAME: what went wrong").
struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
  std::string Message;

  bool operator==(const UsageError&) const = default;
};
using ParsedCommandLine = std::variant<Options, ShowHelp, ShowVersion, UsageError>;

// The arguments after the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The sky the options ask for: the profile read, the atmosphere made; or the
// usage error that the profile or the atmosphere gave.
std::variant<Sky, UsageError> MakeSky(const SkyOptions& options);

// The frequency of a result, MHz: --frequency where it is given, else the
// frequency of the NEC-2 output's pattern the result was computed from;
// nothing for a plain table without --frequency. The Sun's flux and the
// metres of --spacing are taken at it.
std::optional<long double> ResultFrequency(const std::optional<long double>& given,
                                           const std::optional<double>& patternFrequency);

// The first option given whose value depends on the frequency ("--sun"),
// or nothing: a plain table cannot give it one.
std::optional<std::string> FrequencyDependentOption(const Options& options);

// The Sun's flux at the frequency, or the usage error of a frequency outside
// the fluxes given.
std::variant<long double, UsageError> SunFlux(const SunOptions& sun, long double frequencyMegahertz);

// Whether each result has a sky of its own: one that depends on the
// frequency, without --frequency, is made at each NEC-2 pattern's.
bool SkyOfEachResult(const Options& options);

// The sky the options ask for at the frequency of a result, or why that
// frequency cannot have it.
std::variant<Sky, UsageError> MakeSky(const SkyOptions& options, long double frequencyMegahertz);

// The help text: usage, the options, the formula of every model; at most
// 40 lines of 80 columns.
const char* HelpText();
const char* VersionText();

}  // namespace velk
