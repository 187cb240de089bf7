// The command line of velk with far-field tables: the options, each checked
// as the interactive fields check theirs, and the one-line message of a
// usage error.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/brightness_integration.h"
#include "numbers/extended.h"

namespace velk {

enum class OutputFormat { Text, Csv, Json };

struct Options {
  std::vector<std::string> Tables;
  long double SkyTemperature = 200.0L;
  long double EarthTemperature = 1000.0L;
  // A brightness that varies with elevation in place of the uniform sky and
  // earth: --sky-profile or --atmosphere, and what it was given as.
  std::optional<BrightnessModel> Brightness;
  std::string ProfilePath;
  long double ZenithTemperature = 0.0L;
  OutputFormat Format = OutputFormat::Text;
  bool Compare = false;
  std::vector<int> CompareElevations = {30};  // --at, in the order given
  std::optional<long double> ReceiverTemperature;  // --receiver, or from --noise-figure
  long double LineLossDecibels = 0.0L;
  bool System = false;  // any of --receiver, --noise-figure, --line-loss
  std::string ChartPath;  // --svg
  unsigned Jobs = 0;      // 0: one per processor
};

// What the command line asks for: a run, the help or the version, or a
// usage error with its message ("NAME: what went wrong").
struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
  std::string Message;
};
using ParsedCommandLine = std::variant<Options, ShowHelp, ShowVersion, UsageError>;

// The arguments after the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The help text: usage, options, the system-temperature formula; fits a
// screen of 80 x 24.
const char* HelpText();
const char* VersionText();

}  // namespace velk
