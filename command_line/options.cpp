// The arguments are split into options, their values and tables here, and
// each value checked, so that every refusal names its option in the
// program's own words.
#include "command_line/options.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string_view>

#include "analysis/pattern_geometry.h"
#include "analysis/system_temperature.h"
#include "command_line/computation_options.h"
#include "numbers/number_format.h"
#include "numbers/number_syntax.h"
#include "velk_version.h"

namespace velk {

namespace {

// Beyond these a receiver or a feed line is no longer what the formula
// describes; they only keep nonsense out.
constexpr long double kHighestDecibels = 30.0L;
constexpr long double kHighestReceiverTemperature = 100000.0L;

struct Refusal {
  std::string Message;
};

long double Real(const std::string& option, const std::string& text) {
  const std::optional<long double> value = ParseReal(text);
  if (!value || !std::isfinite(*value)) throw Refusal{option + ": \"" + text + "\" is not a number"};
  return *value;
}

// The range the menu's temperature fields accept.
long double Temperature(const std::string& option, const std::string& text) {
  const long double kelvin = Real(option, text);
  if (!AcceptableTemperature(kelvin))
    throw Refusal{option + ": " + text + " K is not above " + FormatReal(kLowestTemperature, 0, 0) + " and below " +
                  FormatReal(kHighestTemperature, 0, 0)};
  return kelvin;
}

long double InRange(const std::string& option, const std::string& text, long double highest, const char* unit) {
  const long double value = Real(option, text);
  if (!(value >= 0.0L && value <= highest))
    throw Refusal{option + ": " + text + " " + unit + " is not from 0 to " + FormatReal(highest, 0, 0)};
  return value;
}

// Integers in decimal digits alone, as the reals are written: the "$" of
// the table's hexadecimal integers is not taken.
std::optional<int32_t> WholeNumber(const std::string& text) {
  if (text.find('$') != std::string::npos) return std::nullopt;
  return ParseInteger(text);
}

// The galaxy's sky at its frequency above the temperatures' range.
std::optional<std::string> GalaxyOutOfRange(const GalacticSky& galaxy) {
  if (AcceptableTemperature(galaxy.Temperature())) return std::nullopt;
  return "--sky-408: the sky at " + FormatShortest(galaxy.FrequencyMegahertz) + " MHz is not below " +
         FormatReal(kHighestTemperature, 0, 0) + " K";
}

long double Frequency(const std::string& text) {
  const long double megahertz = Real("--frequency", text);
  if (!(megahertz >= kLowestFrequencyMegahertz && megahertz <= kHighestFrequencyMegahertz))
    throw Refusal{"--frequency: " + text + " MHz is not from " + FormatReal(kLowestFrequencyMegahertz, 0, 0) +
                  " MHz to " + FormatReal(kHighestFrequencyMegahertz / 1000.0L, 0, 0) + " GHz"};
  return megahertz;
}

// T408[,INDEX]: the galaxy's part must be above nothing, and its sky at the
// frequency within the temperatures' range; without a frequency (0), at each
// result's when its sky is made.
GalacticSky Galaxy(const std::string& text, long double megahertz) {
  const size_t comma = text.find(',');
  const std::string temperature = text.substr(0, comma);
  GalacticSky galaxy{Real("--sky-408", temperature), kDefaultSpectralIndex, megahertz};
  if (!(galaxy.Temperature408 > kCosmicBackgroundTemperature && galaxy.Temperature408 < kHighestTemperature))
    throw Refusal{"--sky-408: " + temperature + " K is not above " + FormatShortest(kCosmicBackgroundTemperature) +
                  " and below " + FormatReal(kHighestTemperature, 0, 0)};
  if (comma != std::string::npos) {
    const std::string index = text.substr(comma + 1);
    galaxy.SpectralIndex = Real("--sky-408", index);
    if (!(galaxy.SpectralIndex >= kLowestSpectralIndex && galaxy.SpectralIndex <= kHighestSpectralIndex))
      throw Refusal{"--sky-408: the index " + index + " is not from " + FormatShortest(kLowestSpectralIndex) + " to " +
                    FormatShortest(kHighestSpectralIndex)};
  }
  if (megahertz > 0.0L)
    if (std::optional<std::string> why = GalaxyOutOfRange(galaxy)) throw Refusal{*why};
  return galaxy;
}

// A disc's diameter in the range of the disc integral.
long double Diameter(const std::string& option, const std::string& text) {
  const long double degrees = Real(option, text);
  if (!(degrees >= kLowestSourceDiameter && degrees <= kHighestSourceDiameter))
    throw Refusal{option + ": " + text + " degrees is not from " + FormatShortest(kLowestSourceDiameter) + " to " +
                  FormatShortest(kHighestSourceDiameter)};
  return degrees;
}

long double Flux(const std::string& text) {
  const long double flux = Real("--sun", text);
  if (!(flux > 0.0L)) throw Refusal{"--sun: " + text + " SFU is not above 0"};
  return flux;
}

// SFU, or F1:S1,F2:S2,... with the frequencies rising.
SunOptions Sun(const std::string& text) {
  SunOptions sun;
  if (text.find(':') == std::string::npos) {
    sun.FluxUnits = Flux(text);
    return sun;
  }
  for (size_t start = 0;;) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string pair = text.substr(start, comma - start);
    const size_t colon = pair.find(':');
    if (colon == std::string::npos) throw Refusal{"--sun: \"" + pair + "\" is not FREQUENCY:FLUX"};
    const std::string frequency = pair.substr(0, colon);
    const long double megahertz = Real("--sun", frequency);
    if (!(megahertz >= kLowestFrequencyMegahertz && megahertz <= kHighestFrequencyMegahertz))
      throw Refusal{"--sun: " + frequency + " MHz is not from " + FormatReal(kLowestFrequencyMegahertz, 0, 0) +
                    " MHz to " + FormatReal(kHighestFrequencyMegahertz / 1000.0L, 0, 0) + " GHz"};
    if (!sun.Fluxes.empty() && !(megahertz > sun.Fluxes.back().FrequencyMegahertz))
      throw Refusal{"--sun: the frequencies do not rise at " + frequency + " MHz"};
    sun.Fluxes.push_back({megahertz, Flux(pair.substr(colon + 1))});
    if (comma == text.size()) break;
    start = comma + 1;
  }
  return sun;
}

unsigned Jobs(const std::string& text) {
  const std::optional<int32_t> value = WholeNumber(text);
  if (!value || *value < 1) throw Refusal{"--jobs: \"" + text + "\" is not a whole number of 1 or more"};
  return static_cast<unsigned>(*value);
}

// The steps a table can have.
int PatternStep(const std::string& text) {
  if (text != "1" && text != "2" && text != "3") throw Refusal{"--step: \"" + text + "\" is not 1, 2 or 3"};
  return text[0] - '0';
}

ShownValue Shown(const std::string& text) {
  if (text == "gt") return ShownValue::GainOverTemperature;
  if (text == "total") return ShownValue::Total;
  if (text == "system") return ShownValue::System;
  if (text == "system-gt") return ShownValue::SystemGainOverTemperature;
  throw Refusal{"--show: \"" + text + "\" is not total, gt, system or system-gt"};
}

// FILE=TEXT, split at the first "=" that ends the name of a table, so that
// a file whose name holds "=" can be labelled too.
std::pair<std::string, std::string> Label(const std::string& text, const std::vector<std::string>& tables) {
  for (size_t equals = text.find('='); equals != std::string::npos; equals = text.find('=', equals + 1)) {
    const std::string name = text.substr(0, equals);
    if (std::find(tables.begin(), tables.end(), name) == tables.end()) continue;
    if (equals + 1 == text.size()) throw Refusal{"--label: " + name + ": the label is empty"};
    return {name, text.substr(equals + 1)};
  }
  throw Refusal{"--label: \"" + text + "\" is not TABLE=TEXT for a TABLE given"};
}

OutputFormat Format(const std::string& text) {
  if (text == "text") return OutputFormat::Text;
  if (text == "csv") return OutputFormat::Csv;
  if (text == "json") return OutputFormat::Json;
  throw Refusal{"--format: \"" + text + "\" is not text, csv or json"};
}

// Every option, in the order in which "needs at least one TABLE" looks for
// the first one given; an option with a value takes it from "--NAME=VALUE"
// (where an empty VALUE is the empty value) or from the next argument.
struct OptionSpecification {
  std::string_view Name;
  bool TakesValue;
  bool Repeatable = false;  // a value each time it is given
};
constexpr OptionSpecification kOptions[] = {
    {"--help", false},
    {"-h", false},
    {"--version", false},
    {"--sky", true},
    {"--earth", true},
    {"--sky-408", true},
    {"--frequency", true},
    {"--sky-profile", true},
    {"--atmosphere", true},
    {"--background", true},
    {"--format", true},
    {"--compare", false},
    {"--at", true},
    {"--by-elevation", false},
    {"--show", true},
    {"--label", true, true},
    {"--reference", true},
    {"--receiver", true},
    {"--noise-figure", true},
    {"--line-loss", true},
    {"--svg", true},
    {"--jobs", true},
    {"--step", true},
    {"--integration", true},
    {"--elevations", true},
    {"--efficiency", true},
    {"--antenna-temperature", true},
    {"--strict", false},
    {"--sun", true},
    {"--sun-diameter", true},
    {"--moon", false},
    {"--moon-temperature", true},
    {"--moon-diameter", true},
    {"--measured-sun", true},
    {"--array", true},
    {"--spacing", true},
    {"--feed-loss", true},
    {"--write-table", true},
};

const OptionSpecification* OptionNamed(std::string_view name) {
  for (const OptionSpecification& option : kOptions)
    if (option.Name == name) return &option;
  return nullptr;
}

// What the arguments give before any value is checked: the options given,
// each value as written, and the tables.
struct GivenArguments {
  std::map<std::string_view, std::string> Values;
  std::map<std::string_view, std::vector<std::string>> Repeated;
  std::set<std::string_view> Flags;
  std::vector<std::string> Tables;

  bool Given(std::string_view name) const {
    return Values.count(name) > 0 || Flags.count(name) > 0 || Repeated.count(name) > 0;
  }
  const std::string& Value(std::string_view name) const { return Values.at(name); }
};

// An argument that starts with "-" is an option, unless it is "-" alone or
// a value that starts as a negative number does ("--line-loss -1" takes
// it, as "--spacing -1wl" does, to refuse it in its own words): no option's
// name has a digit or a point after its first dash.
bool IsOption(const std::string& argument) {
  if (argument.size() < 2 || argument[0] != '-') return false;
  const char next = argument[1];
  return !((next >= '0' && next <= '9') || next == '.') && !ParseReal(argument).has_value();
}

// The arguments in their order; the first that cannot be taken is the usage
// error. After "--" every argument is a table. An option with a value may
// be given once; a flag may be repeated.
GivenArguments SplitArguments(const std::vector<std::string>& arguments) {
  GivenArguments given;
  bool tablesOnly = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (tablesOnly || !IsOption(argument)) {
      given.Tables.push_back(argument);
      continue;
    }
    if (argument == "--") {
      tablesOnly = true;
      continue;
    }
    const size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
    const OptionSpecification* option = OptionNamed(std::string_view(argument).substr(0, equals));
    // The argument as given, which may hold blanks or a value.
    if (option == nullptr) throw Refusal{argument + ": unknown option"};
    const std::string name(option->Name);
    if (!option->TakesValue) {
      if (equals != std::string::npos) throw Refusal{name + ": takes no value"};
      given.Flags.insert(option->Name);
      continue;
    }
    if (given.Values.count(option->Name) > 0) throw Refusal{name + ": given twice"};
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size() && !IsOption(arguments[i + 1])) {
      value = arguments[++i];
    } else {
      throw Refusal{name + ": needs a value"};
    }
    if (option->Repeatable) {
      given.Repeated[option->Name].push_back(std::move(value));
    } else {
      given.Values[option->Name] = std::move(value);
    }
  }
  return given;
}

// The layout of the comparison, the labels and the reference, each of the
// last two checked against the tables given.
void ComparisonOptions(const GivenArguments& given, Options& options) {
  const auto has = [&given](std::string_view name) { return given.Given(name); };
  options.ByElevation = has("--by-elevation");
  if (options.ByElevation && !options.Compare) throw Refusal{"--by-elevation: needs --compare"};
  // Every elevation computed: the screen's, or the refined integral's range.
  if (options.ByElevation && !has("--at"))
    options.CompareElevations =
        options.Computation.Elevations.empty() ? ScreenElevations() : options.Computation.Elevations;
  if (has("--show")) {
    if (!options.ByElevation) throw Refusal{"--show: needs --by-elevation"};
    options.Show = Shown(given.Value("--show"));
    const bool system = options.Show == ShownValue::System || options.Show == ShownValue::SystemGainOverTemperature;
    if (system && !options.System)
      throw Refusal{"--show: " + given.Value("--show") + " needs --receiver, --noise-figure or --line-loss"};
  }
  if (has("--label")) {
    for (const std::string& text : given.Repeated.at("--label")) {
      const auto [name, label] = Label(text, options.Tables);
      if (!options.Labels.emplace(name, label).second) throw Refusal{"--label: " + name + ": labelled twice"};
    }
  }
  if (has("--reference")) {
    const std::string& reference = given.Value("--reference");
    if (std::find(options.Tables.begin(), options.Tables.end(), reference) == options.Tables.end())
      throw Refusal{"--reference: \"" + reference + "\" is not a TABLE given"};
    options.Reference = reference;
  }
}

// The array, its spacings, its feed's loss and its table; the refined
// integral, which alone takes the factor where it takes the pattern.
void TakeArray(const GivenArguments& given, Options& options) {
  ArrayOptions array;
  array.Layout = ArrayLayoutNamed(given.Value("--array"));
  if (given.Given("--integration") && options.Computation.Method != Integration::Refined)
    throw Refusal{"--array: needs --integration refined"};
  options.Computation.Method = Integration::Refined;
  if (given.Given("--spacing")) {
    TakeSpacing(given.Value("--spacing"), array);
  } else if (array.Layout.Across > 1 || array.Layout.Up > 1) {
    throw Refusal{"--array: " + array.LayoutText() + " needs --spacing"};
  }
  if (given.Given("--feed-loss"))
    array.FeedLossDecibels = InRange("--feed-loss", given.Value("--feed-loss"), kHighestDecibels, "dB");
  if (given.Given("--write-table")) {
    array.TablePath = given.Value("--write-table");
    if (array.TablePath.empty()) throw Refusal{"--write-table: needs a file name"};
    if (array.Count() > 1) throw Refusal{"--write-table: needs one spacing, not a sweep"};
  }
  options.Array = std::move(array);
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  try {
    const GivenArguments given = SplitArguments(arguments);
    if (given.Given("--help") || given.Given("-h")) return ShowHelp{};
    if (given.Given("--version")) return ShowVersion{};
    const auto has = [&given](std::string_view name) { return given.Given(name); };
    const auto value = [&given](std::string_view name) -> const std::string& { return given.Value(name); };

    Options options;
    options.Tables = given.Tables;
    if (has("--sky")) options.Sky.Uniform.SkyTemperature = Temperature("--sky", value("--sky"));
    if (has("--earth")) options.Sky.Uniform.EarthTemperature = Temperature("--earth", value("--earth"));
    if (has("--frequency")) options.FrequencyMegahertz = Frequency(value("--frequency"));
    if (has("--sky-408")) {
      if (has("--sky")) throw Refusal{"--sky-408: cannot be given with --sky"};
      if (has("--sky-profile")) throw Refusal{"--sky-408: cannot be given with --sky-profile"};
      options.Sky.Galaxy = Galaxy(value("--sky-408"), options.FrequencyMegahertz.value_or(0.0L));
    }
    if (has("--sky-profile")) {
      // The profile holds the ground as well as the sky.
      if (has("--sky")) throw Refusal{"--sky-profile: cannot be given with --sky"};
      if (has("--earth")) throw Refusal{"--sky-profile: cannot be given with --earth"};
      if (has("--atmosphere")) throw Refusal{"--sky-profile: cannot be given with --atmosphere"};
      if (value("--sky-profile").empty()) throw Refusal{"--sky-profile: needs a file name"};
      options.Sky.ProfilePath = value("--sky-profile");
    }
    if (has("--atmosphere")) {
      if (has("--sky")) throw Refusal{"--atmosphere: cannot be given with --sky"};
      options.Sky.ZenithTemperature = Real("--atmosphere", value("--atmosphere"));
    }
    if (has("--background")) {
      if (!has("--atmosphere")) throw Refusal{"--background: needs --atmosphere"};
      if (has("--sky-408")) throw Refusal{"--background: cannot be given with --sky-408"};
      options.Sky.BackgroundTemperature = Temperature("--background", value("--background"));
    }
    if (has("--format")) options.Format = Format(value("--format"));
    options.Compare = has("--compare");
    ComputeRequest& computation = options.Computation;
    if (has("--integration")) computation.Method = IntegrationNamed(value("--integration"));
    // An array has the refined integral unless another is asked for, which
    // is refused with the array.
    if (has("--array") && !has("--integration")) computation.Method = Integration::Refined;
    if (has("--at")) options.CompareElevations = AtElevations(value("--at"), computation.Method);
    if (has("--elevations")) computation.Elevations = ElevationRange(value("--elevations"), computation.Method);
    if (has("--efficiency")) TakeEfficiency(value("--efficiency"), computation);
    if (has("--antenna-temperature"))
      computation.PhysicalTemperature = Temperature("--antenna-temperature", value("--antenna-temperature"));
    options.Strict = has("--strict");
    if (has("--receiver") && has("--noise-figure")) throw Refusal{"--receiver: cannot be given with --noise-figure"};
    if (has("--receiver"))
      options.ReceiverTemperature = InRange("--receiver", value("--receiver"), kHighestReceiverTemperature, "K");
    if (has("--noise-figure"))
      options.ReceiverTemperature =
          ReceiverTemperatureOfNoiseFigure(InRange("--noise-figure", value("--noise-figure"), kHighestDecibels, "dB"));
    if (has("--line-loss"))
      options.LineLossDecibels = InRange("--line-loss", value("--line-loss"), kHighestDecibels, "dB");
    options.System = has("--receiver") || has("--noise-figure") || has("--line-loss");
    if (has("--svg")) {
      if (value("--svg").empty()) throw Refusal{"--svg: needs a file name"};
      options.ChartPath = value("--svg");
    }
    if (has("--sun")) {
      options.Sun = Sun(value("--sun"));
      if (has("--sun-diameter")) options.Sun->Diameter = Diameter("--sun-diameter", value("--sun-diameter"));
      if (options.FrequencyMegahertz) {
        const std::variant<long double, UsageError> flux = SunFlux(*options.Sun, *options.FrequencyMegahertz);
        if (const auto* error = std::get_if<UsageError>(&flux)) throw Refusal{error->Message};
      }
    } else if (has("--sun-diameter")) {
      throw Refusal{"--sun-diameter: needs --sun"};
    }
    if (has("--moon")) {
      options.Moon = MoonOptions{};
      if (has("--moon-temperature"))
        options.Moon->Temperature = Temperature("--moon-temperature", value("--moon-temperature"));
      if (has("--moon-diameter")) options.Moon->Diameter = Diameter("--moon-diameter", value("--moon-diameter"));
    } else if (has("--moon-temperature")) {
      throw Refusal{"--moon-temperature: needs --moon"};
    } else if (has("--moon-diameter")) {
      throw Refusal{"--moon-diameter: needs --moon"};
    }
    if (has("--measured-sun")) {
      if (!has("--sun")) throw Refusal{"--measured-sun: needs --sun"};
      const std::string& measured = value("--measured-sun");
      const long double y = Real("--measured-sun", measured);
      if (!(y > 0.0L && y <= kHighestDecibels))
        throw Refusal{"--measured-sun: " + measured + " dB is not above 0 and at most " +
                      FormatReal(kHighestDecibels, 0, 0)};
      options.MeasuredSunDecibels = y;
    }
    if (has("--jobs")) options.Jobs = Jobs(value("--jobs"));
    if (has("--step")) options.PatternStep = PatternStep(value("--step"));
    if (has("--array")) {
      TakeArray(given, options);
      // A source's disc is integrated over the one table's pattern, not yet
      // over an array's.
      for (const char* name : {"--sun", "--moon"})
        if (has(name)) throw Refusal{std::string(name) + ": cannot be given with --array"};
    } else {
      for (const char* name : {"--spacing", "--feed-loss", "--write-table"})
        if (has(name)) throw Refusal{std::string(name) + ": needs --array"};
    }
    if (std::count(options.Tables.begin(), options.Tables.end(), "-") > 1)
      throw Refusal{"-: given twice; standard input can be read only once"};
    if (has("--at") && !options.Compare && !options.Sweep()) throw Refusal{"--at: needs --compare"};
    if (options.Tables.empty()) {
      for (const OptionSpecification& option : kOptions) {
        if (has(option.Name)) throw Refusal{std::string(option.Name) + ": needs at least one TABLE"};
      }
      throw Refusal{"no TABLE given"};
    }
    if (options.Array && !options.Array->TablePath.empty() && options.Tables.size() > 1)
      throw Refusal{"--write-table: needs one TABLE"};
    ComparisonOptions(given, options);
    // A sweep writes its --at elevations alone, and computes no other.
    if (options.Sweep()) {
      if (options.ByElevation) throw Refusal{"--by-elevation: cannot be given with a sweep of --spacing"};
      if (options.Reference) throw Refusal{"--reference: cannot be given with a sweep of --spacing"};
      if (has("--elevations")) throw Refusal{"--elevations: cannot be given with a sweep of --spacing; --at names its elevations"};
      computation.Elevations = options.CompareElevations;
    } else if (computation.Method == Integration::Refined && options.Compare)
      computation.Elevations = WithCompared(computation.Elevations, options.CompareElevations);
    if (options.Sun) computation.DiscDiameters.push_back(options.Sun->Diameter);
    if (options.Moon) computation.DiscDiameters.push_back(options.Moon->Diameter);
    return options;
  } catch (const Refusal& refusal) {
    return UsageError{refusal.Message};
  } catch (const ComputationRefusal& refusal) {
    return UsageError{refusal.Message};
  } catch (const ArrayRefusal& refusal) {
    return UsageError{refusal.Message};
  }
}

std::optional<long double> ResultFrequency(const std::optional<long double>& given,
                                           const std::optional<double>& patternFrequency) {
  if (given) return given;
  if (patternFrequency) return static_cast<long double>(*patternFrequency);
  return std::nullopt;
}

std::optional<std::string> FrequencyDependentOption(const Options& options) {
  if (options.Sky.Galaxy) return std::string("--sky-408");
  if (options.Sun) return std::string("--sun");
  return std::nullopt;
}

std::variant<long double, UsageError> SunFlux(const SunOptions& sun, long double frequencyMegahertz) {
  if (sun.FluxUnits) return *sun.FluxUnits;
  if (const std::optional<long double> flux = InterpolatedFlux(sun.Fluxes, frequencyMegahertz)) return *flux;
  return UsageError{"--sun: " + FormatShortest(frequencyMegahertz) + " MHz is outside the fluxes' " +
                    FormatShortest(sun.Fluxes.front().FrequencyMegahertz) + " to " +
                    FormatShortest(sun.Fluxes.back().FrequencyMegahertz) + " MHz"};
}

bool SkyOfEachResult(const Options& options) { return options.Sky.Galaxy && !options.FrequencyMegahertz; }

std::variant<Sky, UsageError> MakeSky(const SkyOptions& options, long double frequencyMegahertz) {
  SkyOptions at = options;
  if (at.Galaxy) {
    at.Galaxy->FrequencyMegahertz = frequencyMegahertz;
    if (std::optional<std::string> why = GalaxyOutOfRange(*at.Galaxy)) return UsageError{*why};
  }
  return MakeSky(at);
}

std::variant<Sky, UsageError> MakeSky(const SkyOptions& options) {
  if (options.ProfilePath) {
    const std::string& path = *options.ProfilePath;
    std::variant<SkyProfile, ProfileFault> read = ReadSkyProfile(path);
    if (const ProfileFault* fault = std::get_if<ProfileFault>(&read)) {
      const std::string where = fault->Line > 0 ? ": line " + std::to_string(fault->Line) : "";
      return UsageError{"--sky-profile: " + path + where + ": " + fault->Message};
    }
    return Sky(ProfileSky{path, std::move(std::get<SkyProfile>(read))});
  }
  if (options.ZenithTemperature) {
    const long double background = options.Galaxy
                                       ? options.Galaxy->Temperature()
                                       : options.BackgroundTemperature.value_or(kCosmicBackgroundTemperature);
    std::variant<Atmosphere, std::string> made =
        Atmosphere::Make(*options.ZenithTemperature, options.Uniform.EarthTemperature, background, options.Galaxy);
    if (const std::string* why = std::get_if<std::string>(&made)) return UsageError{"--atmosphere: " + *why};
    return Sky(std::get<Atmosphere>(made));
  }
  if (options.Galaxy)
    return Sky(GalacticUniformSky{*options.Galaxy, {options.Galaxy->Temperature(), options.Uniform.EarthTemperature}});
  return Sky(options.Uniform);
}

// The help names the defaults and the range in words of its own.
static_assert(kDefaultSkyTemperature == 200.0L && kDefaultEarthTemperature == 1000.0L);
static_assert(kCosmicBackgroundTemperature == 2.725L && kDefaultSpectralIndex == 2.55L &&
              kSurveyFrequencyMegahertz == 408.0L && kMeanRadiatingTemperature == 275.0L);

const char* HelpText() {
  return R"(usage: velk [OPTIONS] TABLE...      (velk alone: the interactive program)
Computes the noise temperature and G/T of an antenna from each far-field TABLE
or NEC-2 output (- reads stdin), for antenna elevations 0, 5, ..., 90 degrees.

  --sky K, --earth K  sky above, earth below the horizon (default 200, 1000)
  --sky-408 T[,N]     (T - 2.725)(408/f)^N + 2.725 K, N 2.55, f --frequency MHZ
  --sky-profile FILE  brightness by world elevation: lines ELEVATION KELVIN
  --atmosphere TZ     air of zenith brightness TZ K over the --earth, before
  --background K      (default 2.725, or the --sky-408 sky)
  --integration I     screen (the results screen's sums; default) or refined
  --elevations F:T:S  refined: any elevations 0 to 90 (default 0:90:5)
  --efficiency E      0 < E <= 1, or table (its header; default average gain)
  --antenna-temperature K  of the losses (290); --strict: average gain E to 1
  --format FORMAT     text (the results screen's rows), csv or json
  --compare           one line per table at the elevations --at E[,E...] (30)
  --by-elevation      with --compare: a row per elevation, a column per table
  --show VALUE        there: gt (default), total, system or system-gt
  --label FILE=TEXT   TEXT names the table FILE in every output (repeatable)
  --reference FILE    also each G/T less that of the table FILE, in dB
  --receiver K        receiver (or --noise-figure DB) behind --line-loss DB
  --svg FILE          also an SVG chart; --jobs N tables at once (processors)
  --frequency MHZ     for --sky-408, --sun, metres (else a NEC-2 result's); a
                      sweep's pattern (--step N)
  --sun SFU           Sun's flux, or F:S,... (MHz:SFU, log-log); --sun-diameter
                      DEG (0.5); --measured-sun DB: the G/T a measured Y gives
  --moon              --moon-temperature K (210), --moon-diameter DEG (0.52)
  --array HxV         H copies across, V up, in phase; --feed-loss DB (0)
  --spacing H[,V]     3.1m, 1.5wl, or a sweep 2.5:5:0.05m; --write-table FILE
  --help, --version   values as --sky 50 or --sky=50 ("--svg=" is empty)

pattern = int G T dOmega / int G dOmega, loss = (1 - E) Tphys, total =
  E pattern + loss, G/T = 10 log10(Gmax / total) in dB/K
Tsys = total + (L - 1) 290 K + L Trx, L = 10^(line-loss/10), Trx = 290 K
  (10^(NF/10) - 1); system G/T = 10 log10(maximum gain / Tsys) in dB/K
Atmosphere: T(el) = Tm (1 - exp(-tau m)) + TB exp(-tau m), Tm = 275 K, tau =
  ln((Tm - TB)/(Tm - TZ)), m = sqrt((a sin el)^2 + 2a + 1) - a sin el, a = R/H
Sun, Moon: dT = int G (Tsrc - Tsky) dOmega / 4 pi, Y = 10 log10(1 + dT / Tsys),
  Tsun = S lambda^2 / (2 k Omega). Array: G = C G1 |sum_n exp(j k r_n.u)|^2,
  C: a copy's average gain times 10^(-feed/10); coupling neglected (velk(1))
Exit status: 0 every table computed, 1 any refused, 2 a usage error.
)";
}

const char* VersionText() { return "velk " VELK_VERSION "\n"; }

}  // namespace velk
