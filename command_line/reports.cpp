// The text block is drawn by the interactive program's own results screen on
// a screen in memory, so it holds the very digits the screen shows; CSV and
// JSON carry the values themselves, and the comparison rounds them as the
// screen does.
#include "command_line/reports.h"

#include "elementary/decibels.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

#include "console/console.h"
#include "console/offscreen_terminal.h"
#include "elementary/decibels.h"
#include "numbers/number_format.h"
#include "shell/results_columns.h"
#include "shell/results_screen.h"
#include "text/escape.h"
#include "text/terminal_width.h"

namespace velk {

namespace {

constexpr int kTextRows = 22;  // the results screen without its prompt rows
constexpr size_t kSettingsColumns = 80;  // a terminal's width

// The system columns that the text block puts after the screen's own.
constexpr ResultsField kSystemField{kResultsRowWidth, 9, 1, " K"};
constexpr ResultsField kSystemGainOverTemperatureField{kSystemField.End(), 9, 2, " dB/K"};
// A difference of G/T, rounded as G/T is.
constexpr ResultsField kReferenceDifferenceField{0, 9, 2, " dB"};

// The sources' values, rounded as the screen rounds temperatures and
// decibels.
constexpr ResultsField kDeltaField{0, 9, 2, " K"};
constexpr ResultsField kDecibelField{0, 9, 2, " dB"};
constexpr ResultsField kFillingField{0, 9, 3, ""};
constexpr ResultsField kSystemTemperatureField{0, 9, 1, " K"};

// One home for each value the outputs write: its name in CSV and JSON (and,
// with the elevation after it, in the comparison), the screen's field that
// it is rounded as, and where it is in a report (a row for the rows' values;
// the values of the whole table pass the row over). A heading for people,
// in the comparison's text, where the name alone does not say the unit as
// people write it.
struct ReportValue {
  const char* Key;
  const ResultsField& Field;
  long double (*Of)(const TableReport& report, int row);
  const char* TextName = nullptr;  // the key where none
  const char* TextUnit = "";       // after the elevation
};

constexpr const char* kTableKey = "table";
constexpr const char* kLabelKey = "label";
constexpr const char* kElevationKey = "elevation_deg";
constexpr const char* kStepKey = "step_deg";

constexpr ReportValue kAverageGain{"average_gain", kAverageGainField,
                                   [](const TableReport& t, int) { return t.Values->AverageGain; }};
constexpr ReportValue kMaxGainDecibels{"max_gain_dBi", kMaxGainDecibelsField,
                                       [](const TableReport& t, int) { return t.Values->MaxGainDecibels; },
                                       "max_gain", " dBi"};
constexpr ReportValue kLoss{"loss_K", kLossField, [](const TableReport& t, int) { return t.Values->LossTemperature; },
                            "loss", " K"};
constexpr ReportValue kPattern{"pattern_K", kPatternField,
                               [](const TableReport& t, int row) { return t.Values->Rows[row].PatternTemperature; }};
constexpr ReportValue kTotal{"total_K", kTotalField,
                             [](const TableReport& t, int row) { return t.Values->Rows[row].TotalTemperature; },
                             "total", " K"};
constexpr ReportValue kGainOverTemperature{
    "gt_dBK", kGainOverTemperatureField,
    [](const TableReport& t, int row) { return t.Values->Rows[row].GainOverTemperature; }, "G/T", " dB/K"};
constexpr ReportValue kSystem{"system_K", kSystemField,
                              [](const TableReport& t, int row) { return (*t.System)[row].SystemTemperature; },
                              "system", " K"};
constexpr ReportValue kSystemGainOverTemperature{
    "system_gt_dBK", kSystemGainOverTemperatureField,
    [](const TableReport& t, int row) { return (*t.System)[row].SystemGainOverTemperature; }, "system_G/T", " dB/K"};
constexpr ReportValue kGainOverTemperatureVsReference{
    "gt_vs_reference_dB", kReferenceDifferenceField,
    [](const TableReport& t, int row) { return (*t.VsReference)[row].GainOverTemperature; }, "G/T_vs_ref", " dB"};
constexpr ReportValue kSystemGainOverTemperatureVsReference{
    "system_gt_vs_reference_dB", kReferenceDifferenceField,
    [](const TableReport& t, int row) { return (*t.VsReference)[row].SystemGainOverTemperature; },
    "system_G/T_vs_ref", " dB"};

// The Sun's, the Moon's and the measured sun's values of a row, and the
// beam filling of each disc, the same at every elevation.
constexpr ReportValue kSunDelta{"sun_delta_K", kDeltaField,
                                [](const TableReport& t, int row) { return (*t.SunNoise)[row].DeltaTemperature; },
                                "sun_dT", " K"};
constexpr ReportValue kSunY{"sun_y_dB", kDecibelField,
                            [](const TableReport& t, int row) { return (*t.SunNoise)[row].YDecibels; }, "sun_Y",
                            " dB"};
constexpr ReportValue kSunFilling{"sun_beam_filling", kFillingField,
                                  [](const TableReport& t, int) { return t.SunNoise->front().BeamFilling; }};
constexpr ReportValue kMoonDelta{"moon_delta_K", kDeltaField,
                                 [](const TableReport& t, int row) { return (*t.MoonNoise)[row].DeltaTemperature; },
                                 "moon_dT", " K"};
constexpr ReportValue kMoonY{"moon_y_dB", kDecibelField,
                             [](const TableReport& t, int row) { return (*t.MoonNoise)[row].YDecibels; }, "moon_Y",
                             " dB"};
constexpr ReportValue kMoonFilling{"moon_beam_filling", kFillingField,
                                   [](const TableReport& t, int) { return t.MoonNoise->front().BeamFilling; }};
constexpr ReportValue kMeasuredGainOverTemperature{
    "measured_sun_gt_dBK", kGainOverTemperatureField,
    [](const TableReport& t, int row) { return (*t.MeasuredSun)[row].GainOverTemperature; }, "measured_G/T",
    " dB/K"};
constexpr ReportValue kMeasuredSystem{
    "measured_sun_system_K", kSystemTemperatureField,
    [](const TableReport& t, int row) { return (*t.MeasuredSun)[row].SystemTemperature; }, "measured_system", " K"};
constexpr ReportValue kMeasuredDifference{
    "measured_sun_difference_dB", kDecibelField,
    [](const TableReport& t, int row) { return (*t.MeasuredSun)[row].Difference; }, "measured_vs_model", " dB"};

// The sources' values of a row that the run asks for: all tables or none
// have them.
std::vector<ReportValue> SourceValues(const TableReport& report, bool withFilling) {
  std::vector<ReportValue> values;
  if (report.SunNoise) {
    values.push_back(kSunDelta);
    values.push_back(kSunY);
    if (withFilling) values.push_back(kSunFilling);
  }
  if (report.MoonNoise) {
    values.push_back(kMoonDelta);
    values.push_back(kMoonY);
    if (withFilling) values.push_back(kMoonFilling);
  }
  if (report.MeasuredSun) {
    values.push_back(kMeasuredGainOverTemperature);
    values.push_back(kMeasuredSystem);
    values.push_back(kMeasuredDifference);
  }
  return values;
}

// The system values after the others, where the options ask for them.
std::vector<ReportValue> WithSystem(std::vector<ReportValue> values, bool system) {
  if (system) {
    values.push_back(kSystem);
    values.push_back(kSystemGainOverTemperature);
  }
  return values;
}

// The differences from the reference after those, where there is one.
std::vector<ReportValue> WithReference(std::vector<ReportValue> values, bool reference, bool system) {
  if (reference) {
    values.push_back(kGainOverTemperatureVsReference);
    if (system) values.push_back(kSystemGainOverTemperatureVsReference);
  }
  return values;
}

// JSON laid out as nlohmann's dump with an indent of two writes it, with
// every number the extended value's own shortest digits, which no JSON
// library's double holds.
class JsonWriter {
 public:
  void BeginObject() { Begin('{'); }
  void EndObject() { End('}'); }
  void BeginArray() { Begin('['); }
  void EndArray() { End(']'); }
  // The next value is this key's.
  void Key(std::string_view key) {
    NextElement();
    out_ += Quoted(key) + ": ";
    keyed_ = true;
  }
  void String(std::string_view text) { Scalar(Quoted(text)); }
  void Integer(long long value) { Scalar(std::to_string(value)); }
  void Null() { Scalar("null"); }
  // null where it is not finite; a point or an exponent always, so that a
  // whole number reads as a real.
  void Number(long double value) {
    if (!std::isfinite(value)) return Scalar("null");
    std::string text = FormatShortest(value);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    Scalar(text);
  }
  // A double's own shortest digits, for what was read as one, such as an
  // elevation asked for.
  void Number(double value) {
    std::string text = CsvNumber(value);
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    Scalar(std::isfinite(value) ? text : "null");
  }
  // A key and its extended number.
  void NumberField(std::string_view key, long double value) {
    Key(key);
    Number(value);
  }
  std::string Text() const { return out_ + "\n"; }

 private:
  // A name that is not UTF-8 is written with replacement characters rather
  // than refused.
  static std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  void NextElement() {
    if (!empty_.empty()) {
      if (!empty_.back()) out_ += ',';
      empty_.back() = false;
      out_ += '\n' + std::string(2 * empty_.size(), ' ');
    }
  }
  void Scalar(const std::string& text) {
    if (!keyed_) NextElement();
    keyed_ = false;
    out_ += text;
  }
  void Begin(char bracket) {
    Scalar(std::string(1, bracket));
    empty_.push_back(true);
  }
  void End(char bracket) {
    const bool empty = empty_.back();
    empty_.pop_back();
    if (!empty) out_ += '\n' + std::string(2 * empty_.size(), ' ');
    out_ += bracket;
  }

  std::string out_;
  std::vector<bool> empty_;  // of each open object or array, whether it has no element yet
  bool keyed_ = false;
};

// How every output names the sky, in one place: the line before a text
// block (none for the uniform sky, which the results screen is made for)
// and the keys of each JSON table.
struct SkyDescription {
  std::string TextLine;
  std::string Words;  // of the settings: the model and its values
  std::function<void(JsonWriter&)> JsonFields;
};

struct DescribeSky {
  SkyDescription operator()(const UniformSky& uniform) const {
    return {"",
            "sky " + FormatShortest(uniform.SkyTemperature) + " K, earth " +
                FormatShortest(uniform.EarthTemperature) + " K",
            [uniform](JsonWriter& json) {
              json.Key("sky_K");
              json.Number(uniform.SkyTemperature);
              json.Key("earth_K");
              json.Number(uniform.EarthTemperature);
            }};
  }
  SkyDescription operator()(const ProfileSky& profile) const {
    return {"brightness: the profile " + TerminalSafe(profile.Path) + "\n",
            "sky profile " + TerminalSafe(profile.Path), [&profile](JsonWriter& json) {
              json.Key("sky");
              json.BeginObject();
              json.Key("profile");
              json.String(ReversiblyEscaped(profile.Path));
              json.EndObject();
            }};
  }
  SkyDescription operator()(const GalacticUniformSky& galactic) const {
    const std::string words =
        "the sky of " + Scaled(galactic.Galaxy) + ", over an earth of " + FormatReal(galactic.Uniform.EarthTemperature, 0, 1) + " K";
    return {"brightness: " + words + "\n", words,
            [galactic](JsonWriter& json) {
              json.Key("sky");
              json.BeginObject();
              GalaxyFields(json, galactic.Galaxy);
              json.Key("sky_K");
              json.Number(galactic.Uniform.SkyTemperature);
              json.Key("earth_K");
              json.Number(galactic.Uniform.EarthTemperature);
              json.EndObject();
            }};
  }
  SkyDescription operator()(const Atmosphere& atmosphere) const {
    // The cosmic background alone, as it always was, goes unsaid in the text.
    std::string background;
    if (atmosphere.Galaxy()) {
      background = " in front of the sky of " + Scaled(*atmosphere.Galaxy());
    } else if (atmosphere.BackgroundTemperature() != kCosmicBackgroundTemperature) {
      background = " in front of a background of " + FormatReal(atmosphere.BackgroundTemperature(), 0, 3) + " K";
    }
    const std::string words = "an atmosphere of zenith brightness " + FormatReal(atmosphere.ZenithTemperature(), 0, 3) +
                              " K" + background + (background.empty() ? "" : ",") + " over an earth of " +
                              FormatReal(atmosphere.EarthTemperature(), 0, 1) + " K";
    return {"brightness: " + words + "\n", words,
            [&atmosphere](JsonWriter& json) {
              json.Key("sky");
              json.BeginObject();
              json.Key("atmosphere_zenith_K");
              json.Number(atmosphere.ZenithTemperature());
              if (atmosphere.Galaxy()) GalaxyFields(json, *atmosphere.Galaxy());
              json.Key("background_K");
              json.Number(atmosphere.BackgroundTemperature());
              json.Key("earth_K");
              json.Number(atmosphere.EarthTemperature());
              json.EndObject();
            }};
  }

 private:
  // "20 K at 408 MHz scaled to 144 MHz with the index 2.55, 248.6 K": the
  // values as given, and the sky they make as the screen writes kelvin.
  static std::string Scaled(const GalacticSky& galaxy) {
    return FormatShortest(galaxy.Temperature408) + " K at 408 MHz scaled to " +
           FormatShortest(galaxy.FrequencyMegahertz) + " MHz with the index " + FormatShortest(galaxy.SpectralIndex) +
           ", " + FormatReal(galaxy.Temperature(), 0, 1) + " K";
  }

 public:
  // "20 K at 408 MHz scaled to each result's frequency with the index 2.55".
  static std::string ScaledToEach(const GalacticSky& galaxy) {
    return FormatShortest(galaxy.Temperature408) + " K at 408 MHz scaled to each result's frequency with the index " +
           FormatShortest(galaxy.SpectralIndex);
  }

 private:
  static void GalaxyFields(JsonWriter& json, const GalacticSky& galaxy) {
    json.Key("sky_408_K");
    json.Number(galaxy.Temperature408);
    json.Key("spectral_index");
    json.Number(galaxy.SpectralIndex);
    json.Key("frequency_MHz");
    json.Number(galaxy.FrequencyMegahertz);
  }
};

SkyDescription Describe(const Sky& sky) { return std::visit(DescribeSky{}, sky.Model()); }

std::string Padded(const std::string& text, size_t width, bool left) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return left ? text + fill : fill + text;
}

// The row of an elevation the comparison asks for, which the options have
// computed; -1 where it was not.
int RowOf(const TableReport& report, double elevation) {
  const ElevationRow* row = RowAt(*report.Values, elevation);
  return row == nullptr ? -1 : static_cast<int>(row - report.Values->Rows.data());
}

const char* NameOf(Integration method) { return method == Integration::Refined ? "refined" : "screen"; }

const char* NameOf(EfficiencySource source) {
  switch (source) {
    case EfficiencySource::Given:
      return "given";
    case EfficiencySource::Table:
      return "table";
    case EfficiencySource::AverageGain:
      break;
  }
  return "average_gain";
}

// The rows are the screen's own: 0, 5, ..., 90 in order.
bool OnScreenRows(const TableResults& results) {
  const std::vector<double> screen = ScreenElevations();
  if (results.Rows.size() != screen.size()) return false;
  for (size_t i = 0; i < screen.size(); ++i)
    if (results.Rows[i].Elevation != screen[i]) return false;
  return true;
}

// The results screen's record of the averages and, where the rows are the
// screen's, of the rows.
Results ScreenRecord(const TableResults& values) {
  Results results{};
  results.StepSize = values.StepSize;
  results.AverageGain = values.AverageGain;
  results.AverageGainDecibels = values.AverageGainDecibels;
  results.MaxGain = values.MaxGain;
  results.MaxGainDecibels = values.MaxGainDecibels;
  results.LossTemperature = values.LossTemperature;
  if (OnScreenRows(values)) {
    for (int i = 0; i < kAntennaElevationCount; ++i)
      results.Rows[i] = {values.Rows[i].PatternTemperature, values.Rows[i].TotalTemperature,
                         values.Rows[i].GainOverTemperature};
  }
  return results;
}

// The decimals that write every elevation exactly, up to 3.
int ElevationDecimals(const TableResults& results) {
  int decimals = 0;
  for (const ElevationRow& row : results.Rows) {
    while (decimals < 3) {
      const double scaled = row.Elevation * std::pow(10.0, decimals);
      if (std::fabs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, scaled)) break;
      ++decimals;
    }
  }
  return decimals;
}

// The line before the rows that names the refined integral.
std::string IntegrationLine(const TableResults& results) {
  if (results.Method != Integration::Refined) return "";
  char error[32];
  std::snprintf(error, sizeof error, "%.2Lg", LargestError(results));
  return std::string("integration: refined, pattern temperatures within ") + error + " K\n";
}

// The comparison's columns: a heading and each table's value.
struct Column {
  std::string Heading;      // CSV's
  std::string TextHeading;  // the text's
  std::vector<std::string> Text;  // as the screen shows the value
  std::vector<std::string> Csv;
};

// Whether the tables were compared with a reference: all of them or none.
bool Referenced(const std::vector<const TableReport*>& tables) {
  return !tables.empty() && tables.front()->VsReference.has_value();
}

// A label column beside the names where a design has a label of its own.
bool Labelled(const std::vector<const TableReport*>& tables) {
  return std::any_of(tables.begin(), tables.end(), [](const TableReport* t) { return LabelOf(*t) != t->Name; });
}

std::vector<Column> CompareColumns(const std::vector<const TableReport*>& tables, const std::vector<double>& elevations,
                                   bool system) {
  std::vector<Column> columns;
  // The row of the elevation in each table, or the whole table's values.
  const auto add = [&](const ReportValue& value, const std::string& suffix, std::optional<double> elevation) {
    Column column{value.Key + suffix, (value.TextName ? value.TextName : value.Key) + suffix + value.TextUnit, {}, {}};
    for (const TableReport* table : tables) {
      const int row = elevation ? RowOf(*table, *elevation) : 0;
      const long double v = row < 0 ? std::numeric_limits<long double>::quiet_NaN() : value.Of(*table, row);
      column.Text.push_back(FormatReal(v, 0, value.Field.Decimals));
      column.Csv.push_back(CsvNumber(v));
    }
    columns.push_back(std::move(column));
  };
  for (const ReportValue& value : {kMaxGainDecibels, kAverageGain, kLoss}) add(value, "", std::nullopt);
  const TableReport* first = tables.empty() ? nullptr : tables.front();
  if (first && first->SunNoise) add(kSunFilling, "", std::nullopt);
  if (first && first->MoonNoise) add(kMoonFilling, "", std::nullopt);
  for (const double e : elevations) {
    std::vector<ReportValue> values =
        WithReference(WithSystem({kTotal, kGainOverTemperature}, system), Referenced(tables), system);
    if (first)
      for (const ReportValue& value : SourceValues(*first, false)) values.push_back(value);
    for (const ReportValue& value : values) add(value, "_" + ElevationText(e), e);
  }
  return columns;
}

}  // namespace

std::vector<const TableReport*> Computed(const std::vector<TableReport>& reports) {
  std::vector<const TableReport*> computed;
  for (const TableReport& report : reports)
    if (report.Values) computed.push_back(&report);
  return computed;
}

RowValue RowValueOf(ShownValue shown) {
  const auto of = [](const ReportValue& value, const char* words) {
    return RowValue{value.Key, words, value.Field.Decimals, value.Of};
  };
  switch (shown) {
    case ShownValue::Total:
      return of(kTotal, "total temperature K");
    case ShownValue::System:
      return of(kSystem, "system temperature K");
    case ShownValue::SystemGainOverTemperature:
      return of(kSystemGainOverTemperature, "system G/T dB/K");
    case ShownValue::GainOverTemperature:
      break;
  }
  return of(kGainOverTemperature, "G/T dB/K");
}

RowValue ReferenceDifferenceOf(ShownValue shown) {
  const bool system = shown == ShownValue::System || shown == ShownValue::SystemGainOverTemperature;
  const ReportValue& value = system ? kSystemGainOverTemperatureVsReference : kGainOverTemperatureVsReference;
  return {value.Key, system ? "system G/T" : "G/T", value.Field.Decimals, value.Of};
}

const std::string& LabelOf(const TableReport& report) { return report.Label.empty() ? report.Name : report.Label; }

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string EachFrequencySkyWords(const GalacticSky& galaxy, const std::optional<long double>& zenithTemperature,
                                  long double earthTemperature) {
  const std::string earth = ", over an earth of " + FormatReal(earthTemperature, 0, 1) + " K";
  const std::string scaled = "the sky of " + DescribeSky::ScaledToEach(galaxy);
  if (!zenithTemperature) return scaled + earth;
  return "an atmosphere of zenith brightness " + FormatReal(*zenithTemperature, 0, 3) + " K in front of " + scaled +
         earth;
}

std::string SettingsInWords(const Sky& sky, const RunSettings& settings) {
  return SettingsInWords(Describe(sky).Words, settings);
}

std::string SettingsInWords(const std::string& skyWords, const RunSettings& settings) {
  std::string words = skyWords + "; ";
  if (settings.Chain) {
    words += "receiver " + FormatReal(settings.Chain->ReceiverTemperature, 0, 1) + " K, line loss " +
             FormatShortest(settings.Chain->LineLossDecibels) + " dB";
  } else {
    words += "no receiver";
  }
  words += std::string("; integration: ") + NameOf(settings.Method);
  if (settings.FrequencyMegahertz) words += "; frequency " + FormatReal(*settings.FrequencyMegahertz, 0, 3) + " MHz";
  return words;
}

std::string LinesOfWords(const std::string& words) {
  std::string lines;
  std::string line;
  for (size_t start = 0; start < words.size();) {
    const size_t end = std::min(words.find("; ", start), words.size());
    const std::string part = words.substr(start, end - start);
    if (!line.empty() && TerminalWidth(line) + 2 + TerminalWidth(part) > kSettingsColumns) {
      lines += line + ";\n";
      line.clear();
    }
    line += (line.empty() ? "" : "; ") + part;
    start = end + 2;
  }
  return lines + line + "\n";
}

namespace {

// After the block, the discs and one line per elevation of what they give:
// a rise of the antenna temperature and a Y-factor for each source, the
// G/T worked back from the measured sun, the system temperature it implies
// and its difference from the model's.
std::string SourceLines(const TableReport& report) {
  if (!report.SunNoise && !report.MoonNoise) return "";
  std::string text;
  if (report.Sun)
    text += "sun: " + FormatShortest(report.Sun->FluxUnits) + " SFU at " +
            FormatReal(report.Sun->FrequencyMegahertz, 0, 3) + " MHz, a disc of " +
            FormatShortest(report.Sun->Diameter) + " degrees, " + FormatReal(report.Sun->Temperature, 0, 1) +
            " K; beam filling " + FormatReal(report.SunNoise->front().BeamFilling, 0, kFillingField.Decimals) + "\n";
  if (report.Moon)
    text += "moon: " + FormatShortest(report.Moon->Temperature) + " K, a disc of " +
            FormatShortest(report.Moon->Diameter) + " degrees; beam filling " +
            FormatReal(report.MoonNoise->front().BeamFilling, 0, kFillingField.Decimals) + "\n";
  struct Heading {
    const ReportValue& Value;
    const char* Words;
  };
  const Heading headings[] = {{kSunDelta, "sun dT K"},         {kSunY, "sun Y dB"},
                              {kMoonDelta, "moon dT K"},       {kMoonY, "moon Y dB"},
                              {kMeasuredGainOverTemperature, "meas G/T"}, {kMeasuredSystem, "meas Tsys"},
                              {kMeasuredDifference, "vs model"}};
  const std::vector<ReportValue> values = SourceValues(report, false);
  constexpr int kWidth = 11;
  std::string line = "elevation";
  for (const ReportValue& value : values)
    for (const Heading& heading : headings)
      if (heading.Value.Key == value.Key) line += Padded(heading.Words, kWidth, false);
  text += line + "\n";
  for (size_t i = 0; i < report.Values->Rows.size(); ++i) {
    line = Padded(ElevationText(report.Values->Rows[i].Elevation), 9, false);
    for (const ReportValue& value : values)
      line += Padded(FormatReal(value.Of(report, static_cast<int>(i)), 0, value.Field.Decimals), kWidth, false);
    text += line + "\n";
  }
  return text;
}

}  // namespace

std::string TextBlock(const TableReport& report, const Sky& sky) {
  const TableResults& values = *report.Values;
  std::string text = Describe(report.OwnSky ? *report.OwnSky : sky).TextLine + IntegrationLine(values);
  OffscreenTerminal terminal;
  Console console(terminal);
  ReportResults(console, ScreenRecord(values));
  const Screen& screen = terminal.Shown();
  const bool screenRows = OnScreenRows(values);
  const int decimals = screenRows ? 0 : ElevationDecimals(values);
  const std::string moved(decimals > 0 ? decimals + 1 : 0, ' ');
  const auto systemColumns = [&](size_t row) {
    std::string columns;
    for (const ReportValue& value : {kSystem, kSystemGainOverTemperature})
      columns += FormatReal(value.Of(report, static_cast<int>(row)), value.Field.Width, value.Field.Decimals) +
                 std::string(value.Field.After);
    return columns;
  };
  for (int row = 1; row <= (screenRows ? kTextRows : 3); ++row) {
    std::string line = RowText(screen, row);
    if (row >= 2 && !line.empty()) line = moved + line;
    if (report.System && row == 3) {
      // The headings over the columns' right ends, as the screen's own are.
      line = Padded(line, kResultsRowWidth + moved.size(), true) + "   system    sys G/T";
    } else if (report.System && row >= 4) {
      line += systemColumns(row - 4);
    }
    text += line + "\n";
  }
  if (screenRows) return text + SourceLines(report);
  for (size_t i = 0; i < values.Rows.size(); ++i) {
    const ElevationRow& row = values.Rows[i];
    std::string line = FormatReal(row.Elevation, kElevationField.Width + static_cast<int>(moved.size()), decimals) +
                       std::string(kElevationField.After);
    for (const ReportValue& value : {kPattern, kLoss, kTotal, kGainOverTemperature})
      line += FormatReal(value.Of(report, static_cast<int>(i)), value.Field.Width, value.Field.Decimals) +
              std::string(value.Field.After);
    if (report.System) line += systemColumns(i);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text + SourceLines(report);
}

namespace {

// Three decimals as the screen writes the gains, more where those would
// round to the very value compared with.
std::string GainText(long double gain, long double against) {
  int decimals = 3;
  while (decimals < 8 && FormatReal(gain, 0, decimals) == FormatReal(against, 0, decimals)) ++decimals;
  return FormatReal(gain, 0, decimals);
}

}  // namespace

std::vector<std::string> AverageGainWarnings(const TableResults& results) {
  std::vector<std::string> warnings;
  if (results.AverageGainAboveOne)
    warnings.push_back("average gain " + GainText(results.AverageGain, 1.0L) +
                       " is above 1: the table is not a power gain or is not normalised, and its loss temperature is "
                       "negative");
  if (results.AverageGainBelowEfficiency)
    warnings.push_back("average gain " + GainText(results.AverageGain, results.Efficiency) +
                       " is far below the efficiency " + GainText(results.Efficiency, results.AverageGain) +
                       ": the pattern's sampling or the model is wrong");
  return warnings;
}

std::string ElevationText(double elevation) {
  if (elevation == std::floor(elevation) && std::fabs(elevation) < 1e9)
    return std::to_string(static_cast<long long>(elevation));
  return CsvNumber(elevation);
}

std::string CsvNumber(long double value) { return FormatShortest(value); }

std::string CsvNumber(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string Csv(const std::vector<TableReport>& reports, bool system) {
  const std::vector<const TableReport*> tables = Computed(reports);
  std::vector<ReportValue> values = WithReference(
      WithSystem({kAverageGain, kMaxGainDecibels, kPattern, kLoss, kTotal, kGainOverTemperature}, system),
      Referenced(tables), system);
  if (!tables.empty())
    for (const ReportValue& value : SourceValues(*tables.front(), true)) values.push_back(value);
  const bool labelled = Labelled(tables);
  std::string out = std::string(kTableKey) + (labelled ? std::string(",") + kLabelKey : "") + "," + kElevationKey;
  for (const ReportValue& value : values) out += std::string(",") + value.Key;
  out += "\n";
  for (const TableReport* table : tables) {
    for (int i = 0; i < static_cast<int>(table->Values->Rows.size()); ++i) {
      out += CsvField(table->Name) + (labelled ? "," + CsvField(LabelOf(*table)) : "") + "," +
             ElevationText(table->Values->Rows[i].Elevation);
      for (const ReportValue& value : values) out += "," + CsvNumber(value.Of(*table, i));
      out += "\n";
    }
  }
  return out;
}

namespace {

// What every result's object opens with: its table, its label where it has
// one of its own, its pattern's frequency where it has one.
void NameFields(JsonWriter& json, const std::string& name, const std::string& label,
                const std::optional<double>& frequencyMHz) {
  json.Key(kTableKey);
  json.String(ReversiblyEscaped(name));
  if (label != name) {
    json.Key(kLabelKey);
    json.String(ReversiblyEscaped(label));
  }
  if (frequencyMHz) {
    json.Key("frequency_MHz");
    json.Number(*frequencyMHz);
  }
}

// The receiver's fields, where the run has one.
void ReceiverFields(JsonWriter& json, const std::optional<ReceiverChain>& chain) {
  if (!chain) return;
  json.NumberField("receiver_K", chain->ReceiverTemperature);
  json.NumberField("line_loss_dB", chain->LineLossDecibels);
}

}  // namespace

std::string Json(const std::vector<TableReport>& reports, const Sky& sky, const std::optional<ReceiverChain>& chain) {
  const SkyDescription described = Describe(sky);
  JsonWriter json;
  json.BeginArray();
  for (const TableReport& report : reports) {
    json.BeginObject();
    NameFields(json, report.Name, LabelOf(report), report.FrequencyMHz);
    if (!report.Values) {
      json.Key("error");
      json.String(report.Error);
      json.EndObject();
      continue;
    }
    if (report.OwnSky) {
      Describe(*report.OwnSky).JsonFields(json);
    } else {
      described.JsonFields(json);
    }
    ReceiverFields(json, chain);
    const TableResults& values = *report.Values;
    const bool refined = values.Method == Integration::Refined;
    json.Key("integration");
    json.String(NameOf(values.Method));
    json.Key(kStepKey);
    json.Integer(values.StepSize);
    json.NumberField(kAverageGain.Key, kAverageGain.Of(report, 0));
    if (refined) json.NumberField("average_gain_error", values.AverageGainError);
    json.NumberField(kMaxGainDecibels.Key, kMaxGainDecibels.Of(report, 0));
    json.NumberField("efficiency", values.Efficiency);
    json.Key("efficiency_source");
    json.String(NameOf(values.Source));
    json.NumberField("antenna_K", values.PhysicalTemperature);
    json.NumberField(kLoss.Key, kLoss.Of(report, 0));
    if (report.Sun) {
      json.Key("sun_disc");
      json.BeginObject();
      json.NumberField("flux_SFU", report.Sun->FluxUnits);
      json.NumberField("frequency_MHz", report.Sun->FrequencyMegahertz);
      json.NumberField("diameter_deg", report.Sun->Diameter);
      json.NumberField("temperature_K", report.Sun->Temperature);
      json.EndObject();
    }
    if (report.Moon) {
      json.Key("moon_disc");
      json.BeginObject();
      json.NumberField("diameter_deg", report.Moon->Diameter);
      json.NumberField("temperature_K", report.Moon->Temperature);
      json.EndObject();
    }
    json.Key("warnings");
    json.BeginArray();
    for (const std::string& warning : report.Warnings) json.String(warning);
    json.EndArray();
    json.Key("rows");
    json.BeginArray();
    for (int i = 0; i < static_cast<int>(values.Rows.size()); ++i) {
      json.BeginObject();
      json.Key(kElevationKey);
      const double elevation = values.Rows[i].Elevation;
      if (elevation == std::floor(elevation))
        json.Integer(static_cast<long long>(elevation));
      else
        json.Number(elevation);
      const bool system = report.System.has_value();
      for (const ReportValue& value : WithReference(WithSystem({kPattern, kTotal, kGainOverTemperature}, system),
                                                    report.VsReference.has_value(), system))
        json.NumberField(value.Key, value.Of(report, i));
      if (refined) json.NumberField("integration_error_K", values.Rows[i].Error);
      const auto source = [&](const char* key, const std::optional<std::vector<SourceNoise>>& noise) {
        if (!noise) return;
        json.Key(key);
        json.BeginObject();
        json.NumberField("delta_K", (*noise)[i].DeltaTemperature);
        json.NumberField("y_dB", (*noise)[i].YDecibels);
        json.NumberField("beam_filling", (*noise)[i].BeamFilling);
        json.EndObject();
      };
      source("sun", report.SunNoise);
      source("moon", report.MoonNoise);
      if (report.MeasuredSun) {
        json.Key("measured_sun");
        json.BeginObject();
        json.NumberField("gt_dBK", (*report.MeasuredSun)[i].GainOverTemperature);
        json.NumberField("system_K", (*report.MeasuredSun)[i].SystemTemperature);
        json.NumberField("difference_dB", (*report.MeasuredSun)[i].Difference);
        json.EndObject();
      }
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  return json.Text();
}

std::string CompareText(const std::vector<TableReport>& reports, const std::vector<double>& elevations, bool system,
                        const std::string& settings) {
  const std::vector<const TableReport*> tables = Computed(reports);
  const std::vector<Column> columns = CompareColumns(tables, elevations, system);
  // Names as standard error writes them, lined up by the columns they take
  // on a terminal rather than by their bytes.
  std::vector<std::string> names;
  for (const TableReport* table : tables) names.push_back(TerminalSafe(LabelOf(*table)));
  size_t nameWidth = 5;  // "table"
  for (const std::string& name : names) nameWidth = std::max(nameWidth, TerminalWidth(name));
  std::vector<size_t> widths;
  for (const Column& column : columns) {
    size_t width = column.TextHeading.size();
    for (const std::string& text : column.Text) width = std::max(width, text.size());
    widths.push_back(width);
  }
  const auto line = [&](const std::string& name, const auto& cell) {
    std::string out = name + std::string(nameWidth - TerminalWidth(name), ' ');
    for (size_t c = 0; c < columns.size(); ++c) out += "  " + Padded(cell(c), widths[c], false);
    out.erase(out.find_last_not_of(' ') + 1);
    return out + "\n";
  };
  std::string out = LinesOfWords(settings) + line(kTableKey, [&](size_t c) { return columns[c].TextHeading; });
  for (size_t t = 0; t < tables.size(); ++t) out += line(names[t], [&](size_t c) { return columns[c].Text[t]; });
  return out;
}

std::string CompareCsv(const std::vector<TableReport>& reports, const std::vector<double>& elevations, bool system) {
  const std::vector<const TableReport*> tables = Computed(reports);
  const std::vector<Column> columns = CompareColumns(tables, elevations, system);
  const bool labelled = Labelled(tables);
  std::string out = std::string(kTableKey) + (labelled ? std::string(",") + kLabelKey : "");
  for (const Column& column : columns) out += "," + column.Heading;
  out += "\n";
  for (size_t t = 0; t < tables.size(); ++t) {
    out += CsvField(tables[t]->Name) + (labelled ? "," + CsvField(LabelOf(*tables[t])) : "");
    for (const Column& column : columns) out += "," + column.Csv[t];
    out += "\n";
  }
  return out;
}

size_t MostGain(const SweepReport& sweep) {
  size_t best = 0;
  for (size_t i = 1; i < sweep.Results.size(); ++i)
    if (sweep.Results[i].Results.MaxGain > sweep.Results[best].Results.MaxGain) best = i;
  return best;
}

size_t BestGainOverTemperature(const SweepReport& sweep, size_t row, bool system) {
  const auto value = [&](size_t i) {
    return system && sweep.System ? (*sweep.System)[i][row].SystemGainOverTemperature
                                  : sweep.Results[i].Results.Rows[row].GainOverTemperature;
  };
  size_t best = 0;
  for (size_t i = 1; i < sweep.Results.size(); ++i)
    if (value(i) > value(best)) best = i;
  return best;
}

namespace {

// The columns of a sweep, one cell per spacing: the heading for people,
// the key of CSV, the decimals of the text.
struct SweepColumn {
  std::string Heading;
  std::string Key;
  int Decimals;
  std::function<long double(const SweepReport&, size_t spacing)> Of;
  // Where the value is not there (no side lobe): the text's word.
  std::function<bool(const SweepReport&, size_t spacing)> Present = [](const SweepReport&, size_t) { return true; };
};

std::vector<SweepColumn> SweepColumns(const SweepReport& sweep, bool system) {
  const auto lobe = [](const SweepReport& s, size_t i) { return s.Results[i].Lobe.Found; };
  std::vector<SweepColumn> columns = {
      {"gain dBi", "max_gain_dBi", 2, [](const SweepReport& s, size_t i) { return s.Results[i].Results.MaxGainDecibels; }},
      {"stacking dB", "stacking_gain_dB", 2,
       [](const SweepReport& s, size_t i) {
         return s.Results[i].Results.MaxGainDecibels - ToDecibels(s.ElementMaxGain);
       }},
      {"side lobe dB", "side_lobe_dB", 2, [](const SweepReport& s, size_t i) { return s.Results[i].Lobe.Decibels; },
       lobe},
      {"lobe el", "side_lobe_elevation", 1,
       [](const SweepReport& s, size_t i) { return static_cast<long double>(s.Results[i].Lobe.Elevation); }, lobe},
      {"lobe az", "side_lobe_azimuth", 1,
       [](const SweepReport& s, size_t i) { return static_cast<long double>(s.Results[i].Lobe.Azimuth); }, lobe},
  };
  const std::vector<ElevationRow>& rows = sweep.Results.front().Results.Rows;
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string at = ElevationText(rows[r].Elevation);
    columns.push_back({"T" + at + " K", "total_temperature_K_" + at, 2,
                       [r](const SweepReport& s, size_t i) { return s.Results[i].Results.Rows[r].TotalTemperature; }});
    columns.push_back({"G/T" + at + " dB/K", "gain_over_temperature_dB_K_" + at, 2, [r](const SweepReport& s, size_t i) {
                         return s.Results[i].Results.Rows[r].GainOverTemperature;
                       }});
    if (system) {
      columns.push_back({"Tsys" + at + " K", "system_temperature_K_" + at, 2,
                         [r](const SweepReport& s, size_t i) { return (*s.System)[i][r].SystemTemperature; }});
      columns.push_back({"sysG/T" + at + " dB/K", "system_gain_over_temperature_dB_K_" + at, 2,
                         [r](const SweepReport& s, size_t i) { return (*s.System)[i][r].SystemGainOverTemperature; }});
    }
  }
  return columns;
}

// "3.1m,3.3m, 16.92 dBi"
std::string Best(const SweepReport& sweep, size_t i, long double value, const char* unit) {
  return sweep.Spacings[i] + ", " + FormatReal(value, 0, 2) + " " + unit;
}

}  // namespace

std::string SweepText(const std::vector<SweepReport>& sweeps, bool system, const std::string& settings) {
  std::string out = LinesOfWords(settings);
  for (const SweepReport& sweep : sweeps) {
    const std::vector<SweepColumn> columns = SweepColumns(sweep, system);
    out += "\n" + TerminalSafe(sweep.Label) + ": the copy's maximum " + FormatReal(ToDecibels(sweep.ElementMaxGain), 0, 2) +
           " dBi\n";
    size_t spacingWidth = 7;  // "spacing"
    for (const std::string& spacing : sweep.Spacings) spacingWidth = std::max(spacingWidth, spacing.size());
    std::vector<std::vector<std::string>> cells(columns.size());
    std::vector<size_t> widths;
    for (size_t c = 0; c < columns.size(); ++c) {
      size_t width = columns[c].Heading.size();
      for (size_t i = 0; i < sweep.Results.size(); ++i) {
        cells[c].push_back(columns[c].Present(sweep, i) ? FormatReal(columns[c].Of(sweep, i), 0, columns[c].Decimals)
                                                        : "none");
        width = std::max(width, cells[c].back().size());
      }
      widths.push_back(width);
    }
    const auto line = [&](const std::string& spacing, const auto& cell) {
      std::string text = spacing + std::string(spacingWidth - spacing.size(), ' ');
      for (size_t c = 0; c < columns.size(); ++c) text += "  " + Padded(cell(c), widths[c], false);
      text.erase(text.find_last_not_of(' ') + 1);
      return text + "\n";
    };
    out += line("spacing", [&](size_t c) { return columns[c].Heading; });
    for (size_t i = 0; i < sweep.Results.size(); ++i)
      out += line(sweep.Spacings[i], [&](size_t c) { return cells[c][i]; });
    const size_t most = MostGain(sweep);
    out += "most gain: " + Best(sweep, most, sweep.Results[most].Results.MaxGainDecibels, "dBi") + "\n";
    const std::vector<ElevationRow>& rows = sweep.Results.front().Results.Rows;
    for (size_t r = 0; r < rows.size(); ++r) {
      const std::string at = ElevationText(rows[r].Elevation);
      const size_t best = BestGainOverTemperature(sweep, r, false);
      out += "best G/T at " + at + ": " +
             Best(sweep, best, sweep.Results[best].Results.Rows[r].GainOverTemperature, "dB/K") + "\n";
      if (system) {
        const size_t bestSystem = BestGainOverTemperature(sweep, r, true);
        out += "best system G/T at " + at + ": " +
               Best(sweep, bestSystem, (*sweep.System)[bestSystem][r].SystemGainOverTemperature, "dB/K") + "\n";
      }
    }
  }
  return out;
}

std::string SweepCsv(const std::vector<SweepReport>& sweeps, bool system) {
  std::string out;
  for (size_t t = 0; t < sweeps.size(); ++t) {
    const SweepReport& sweep = sweeps[t];
    const std::vector<SweepColumn> columns = SweepColumns(sweep, system);
    const std::vector<ElevationRow>& rows = sweep.Results.front().Results.Rows;
    if (t == 0) {
      out += std::string(kTableKey) + ",spacing";
      for (const SweepColumn& column : columns) out += "," + column.Key;
      out += ",most_gain";
      for (const ElevationRow& row : rows) {
        out += ",best_gain_over_temperature_" + ElevationText(row.Elevation);
        if (system) out += ",best_system_gain_over_temperature_" + ElevationText(row.Elevation);
      }
      out += "\n";
    }
    const size_t most = MostGain(sweep);
    for (size_t i = 0; i < sweep.Results.size(); ++i) {
      out += CsvField(sweep.Label) + "," + CsvField(sweep.Spacings[i]);
      for (const SweepColumn& column : columns)
        out += "," + (column.Present(sweep, i) ? CsvNumber(column.Of(sweep, i)) : std::string());
      out += std::string(",") + (i == most ? "1" : "0");
      for (size_t r = 0; r < rows.size(); ++r) {
        out += std::string(",") + (i == BestGainOverTemperature(sweep, r, false) ? "1" : "0");
        if (system) out += std::string(",") + (i == BestGainOverTemperature(sweep, r, true) ? "1" : "0");
      }
      out += "\n";
    }
  }
  return out;
}

std::string SweepJson(const std::vector<SweepReport>& sweeps, const Sky& sky, const std::optional<ReceiverChain>& chain) {
  const SkyDescription described = Describe(sky);
  JsonWriter json;
  json.BeginArray();
  for (const SweepReport& sweep : sweeps) {
    const bool system = chain && sweep.System;
    json.BeginObject();
    NameFields(json, sweep.Name, sweep.Label, sweep.FrequencyMHz);
    described.JsonFields(json);
    ReceiverFields(json, chain);
    const TableResults& first = sweep.Results.front().Results;
    json.Key(kStepKey);
    json.Integer(first.StepSize);
    json.NumberField("element_max_gain_dBi", ToDecibels(sweep.ElementMaxGain));
    json.NumberField(kAverageGain.Key, first.AverageGain);
    json.NumberField("efficiency", first.Efficiency);
    json.NumberField(kLoss.Key, first.LossTemperature);
    const size_t most = MostGain(sweep);
    json.Key("most_gain_spacing");
    json.String(sweep.Spacings[most]);
    json.Key("best_gain_over_temperature_spacings");
    json.BeginArray();
    for (size_t r = 0; r < first.Rows.size(); ++r) {
      json.BeginObject();
      json.Key(kElevationKey);
      json.Number(first.Rows[r].Elevation);
      json.Key("spacing");
      json.String(sweep.Spacings[BestGainOverTemperature(sweep, r, false)]);
      if (system) {
        json.Key("system_spacing");
        json.String(sweep.Spacings[BestGainOverTemperature(sweep, r, true)]);
      }
      json.EndObject();
    }
    json.EndArray();
    json.Key("spacings");
    json.BeginArray();
    for (size_t i = 0; i < sweep.Results.size(); ++i) {
      const ArraySpacingResults& results = sweep.Results[i];
      json.BeginObject();
      json.Key("spacing");
      json.String(sweep.Spacings[i]);
      json.NumberField(kMaxGainDecibels.Key, results.Results.MaxGainDecibels);
      json.NumberField("stacking_gain_dB", results.Results.MaxGainDecibels - ToDecibels(sweep.ElementMaxGain));
      json.Key("side_lobe");
      if (results.Lobe.Found) {
        json.BeginObject();
        json.NumberField("relative_dB", results.Lobe.Decibels);
        json.Key(kElevationKey);
        json.Number(results.Lobe.Elevation);
        json.Key("azimuth");
        json.Number(results.Lobe.Azimuth);
        json.EndObject();
      } else {
        json.Null();
      }
      json.Key("rows");
      json.BeginArray();
      for (size_t r = 0; r < results.Results.Rows.size(); ++r) {
        const ElevationRow& row = results.Results.Rows[r];
        json.BeginObject();
        json.Key(kElevationKey);
        json.Number(row.Elevation);
        json.NumberField("pattern_temperature_K", row.PatternTemperature);
        json.NumberField("total_temperature_K", row.TotalTemperature);
        json.NumberField("gain_over_temperature_dB_K", row.GainOverTemperature);
        if (system) {
          json.NumberField("system_temperature_K", (*sweep.System)[i][r].SystemTemperature);
          json.NumberField("system_gain_over_temperature_dB_K", (*sweep.System)[i][r].SystemGainOverTemperature);
        }
        json.EndObject();
      }
      json.EndArray();
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  return json.Text();
}

}  // namespace velk
