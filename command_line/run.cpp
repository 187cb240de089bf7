// The run: options, the tables side by side, their refusals on standard
// error in argument order, the output, the chart.
#include "command_line/run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <variant>

#include "command_line/array_table.h"
#include "command_line/comparison.h"
#include "command_line/options.h"
#include "command_line/platform.h"
#include "command_line/reports.h"
#include "command_line/svg_chart.h"
#include "command_line/table_runs.h"
#include "host/input_file.h"
#include "host/output_file.h"
#include "nec_output/conversion.h"
#include "numbers/number_format.h"
#include "shell/results_screen.h"
#include "text/escape.h"

namespace velk {

namespace {

void Complain(const std::string& name, const std::string& message) {
  const std::string line = "velk: " + TerminalSafe(name) + ": " + TerminalSafe(message) + "\n";
  std::fputs(line.c_str(), stderr);
}

// "12/240 tables" on standard error, rewritten in place; only on a terminal
// and only for more than one table.
class ProgressCount {
 public:
  ProgressCount(size_t tables, bool shown) : tables_(tables), shown_(shown && tables > 1) {}
  ~ProgressCount() { Clear(); }

  void Show(size_t done) {
    if (!shown_) return;
    const std::string text = "\r" + std::to_string(done) + "/" + std::to_string(tables_) + " tables";
    width_ = text.size() - 1;
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
  }
  void Clear() {
    if (!shown_ || width_ == 0) return;
    std::fputs(("\r" + std::string(width_, ' ') + "\r").c_str(), stderr);
    std::fflush(stderr);
    width_ = 0;
  }

 private:
  size_t tables_;
  bool shown_;
  size_t width_ = 0;
};

// The feed line and the receiver behind the antenna; none at all (L = 1,
// Trx = 0) unless an option gives one.
ReceiverChain ChainOf(const Options& options) {
  return {options.LineLossDecibels, options.ReceiverTemperature.value_or(0.0L)};
}

// The discs as the settings name them.
std::string SourcesInWords(const Options& options) {
  std::string words;
  if (options.Sun) {
    const SunOptions& sun = *options.Sun;
    words = sun.FluxUnits ? "sun " + FormatShortest(*sun.FluxUnits) + " SFU"
                          : "sun of " + std::to_string(sun.Fluxes.size()) + " fluxes from " +
                                FormatShortest(sun.Fluxes.front().FrequencyMegahertz) + " to " +
                                FormatShortest(sun.Fluxes.back().FrequencyMegahertz) + " MHz";
    words += ", " + FormatShortest(sun.Diameter) + " deg";
    if (options.MeasuredSunDecibels) words += ", measured Y " + FormatShortest(*options.MeasuredSunDecibels) + " dB";
  }
  if (options.Moon) {
    if (!words.empty()) words += "; ";
    words += "moon " + FormatShortest(options.Moon->Temperature) + " K, " + FormatShortest(options.Moon->Diameter) +
             " deg";
  }
  return words;
}

// The settings as every output names them.
RunSettings SettingsOf(const Options& options) {
  RunSettings settings;
  if (options.System) settings.Chain = ChainOf(options);
  settings.FrequencyMegahertz = options.FrequencyMegahertz;
  settings.Method = options.Computation.Method;
  return settings;
}

// The settings' words, and after them the sources' where the run has them.
std::string SettingsWords(const Options& options, const Sky& sky) {
  const std::string sources = SourcesInWords(options);
  const std::string words =
      SkyOfEachResult(options)
          ? SettingsInWords(EachFrequencySkyWords(*options.Sky.Galaxy, options.Sky.ZenithTemperature,
                                                  options.Sky.Uniform.EarthTemperature),
                            SettingsOf(options))
          : SettingsInWords(sky, SettingsOf(options));
  return words + (sources.empty() ? "" : "; " + sources);
}

std::string Output(const Options& options, const Sky& sky, const std::vector<TableReport>& reports) {
  const std::string settings = SettingsWords(options, sky);
  if (options.Compare && options.ByElevation && options.Format != OutputFormat::Json) {
    return options.Format == OutputFormat::Csv
               ? ByElevationCsv(reports, options.CompareElevations, options.Show)
               : ByElevationText(reports, options.CompareElevations, options.Show, settings);
  }
  switch (options.Format) {
    case OutputFormat::Json:
      return Json(reports, sky,
                  options.System ? std::optional<ReceiverChain>(ChainOf(options)) : std::nullopt);
    case OutputFormat::Csv:
      return options.Compare ? CompareCsv(reports, options.CompareElevations, options.System)
                             : Csv(reports, options.System);
    case OutputFormat::Text:
      break;
  }
  if (options.Compare) return CompareText(reports, options.CompareElevations, options.System, settings);
  std::string out;
  const bool headed = reports.size() > 1;
  for (const TableReport& report : reports) {
    if (!report.Values) continue;
    if (headed) out += "==> " + TerminalSafe(LabelOf(report)) + " <==\n";
    out += TextBlock(report, sky);
    if (headed) out += "\n";
  }
  return out;
}

// A table whose results are not all finite (INF or NAN on the results
// screen, a gain or a temperature beyond the arithmetic's range) has no
// results a program should take as numbers.
bool AllFinite(const TableResults& results, const std::optional<std::vector<SystemRow>>& system) {
  bool finite = std::isfinite(results.AverageGain) && std::isfinite(results.AverageGainDecibels) &&
                std::isfinite(results.MaxGain) && std::isfinite(results.MaxGainDecibels) &&
                std::isfinite(results.LossTemperature);
  for (const ElevationRow& row : results.Rows)
    finite = finite && std::isfinite(row.PatternTemperature) && std::isfinite(row.TotalTemperature) &&
             std::isfinite(row.GainOverTemperature);
  if (system) {
    for (const SystemRow& row : *system)
      finite = finite && std::isfinite(row.SystemTemperature) && std::isfinite(row.SystemGainOverTemperature);
  }
  return finite;
}

// The sources' noise of a computed result at its frequency, against the
// system temperature of each row (the total temperature without the
// receiver options); or the usage error of a frequency the Sun's fluxes
// do not cover.
std::optional<UsageError> AddSourceNoise(TableReport& report, const Options& options) {
  const TableResults& values = *report.Values;
  const auto systemTemperature = [&](size_t i) {
    return report.System ? (*report.System)[i].SystemTemperature : values.Rows[i].TotalTemperature;
  };
  const auto modelledGainOverTemperature = [&](size_t i) {
    return report.System ? (*report.System)[i].SystemGainOverTemperature : values.Rows[i].GainOverTemperature;
  };
  size_t disc = 0;
  if (options.Sun) {
    const std::optional<long double> frequency = ResultFrequency(options.FrequencyMegahertz, report.FrequencyMHz);
    if (!frequency) return UsageError{"--sun: needs --frequency"};
    const std::variant<long double, UsageError> flux = SunFlux(*options.Sun, *frequency);
    if (const UsageError* error = std::get_if<UsageError>(&flux)) return *error;
    const long double sfu = std::get<long double>(flux);
    const long double diameter = options.Sun->Diameter;
    report.Sun = TableReport::SunDisc{sfu, *frequency, diameter, SunBrightnessTemperature(sfu, *frequency, diameter)};
    report.SunNoise.emplace();
    for (size_t i = 0; i < values.Rows.size(); ++i)
      report.SunNoise->push_back(NoiseOfSource(values.DiscGains[disc], values.MaxGain, diameter,
                                               report.Sun->Temperature, values.SourceSky[i], systemTemperature(i)));
    if (options.MeasuredSunDecibels) {
      report.MeasuredSun.emplace();
      for (size_t i = 0; i < values.Rows.size(); ++i)
        report.MeasuredSun->push_back(FromMeasuredSun(*options.MeasuredSunDecibels, sfu, *frequency,
                                                      (*report.SunNoise)[i].BeamFilling, values.MaxGain,
                                                      modelledGainOverTemperature(i)));
    }
    ++disc;
  }
  if (options.Moon) {
    report.Moon = TableReport::MoonDisc{options.Moon->Diameter, options.Moon->Temperature};
    report.MoonNoise.emplace();
    for (size_t i = 0; i < values.Rows.size(); ++i)
      report.MoonNoise->push_back(NoiseOfSource(values.DiscGains[disc], values.MaxGain, options.Moon->Diameter,
                                                options.Moon->Temperature, values.SourceSky[i], systemTemperature(i)));
  }
  return std::nullopt;
}

// The sources' values, all finite or the result has none.
bool SourcesFinite(const TableReport& report) {
  bool finite = true;
  for (const auto* noise : {&report.SunNoise, &report.MoonNoise})
    if (*noise)
      for (const SourceNoise& row : **noise)
        finite = finite && std::isfinite(row.DeltaTemperature) && std::isfinite(row.YDecibels) &&
                 std::isfinite(row.BeamFilling);
  if (report.MeasuredSun)
    for (const MeasuredSunNoise& row : *report.MeasuredSun)
      finite = finite && std::isfinite(row.GainOverTemperature) && std::isfinite(row.SystemTemperature) &&
               std::isfinite(row.Difference);
  return finite;
}

// A named table that is no NEC-2 output has no frequency of its own: an
// option that needs one is a usage error before any table is computed.
// Standard input, which can be looked at only once, is told when it is
// read; a file that cannot be read is refused by the reader as always.
std::optional<UsageError> FrequencyMissing(const Options& options) {
  if (options.FrequencyMegahertz) return std::nullopt;
  const std::optional<std::string> option = FrequencyDependentOption(options);
  if (!option) return std::nullopt;
  for (const std::string& table : options.Tables) {
    if (table == kStandardStreamName) continue;
    InputFile input;
    std::string error;
    const bool plain =
        input.Open(table) && input.ReadHead(nec2table::kHeadLength, error) && !nec2table::IsNecOutput(input.Head());
    input.Close();
    if (plain) return UsageError{*option + ": needs --frequency"};
  }
  return std::nullopt;
}

// Text to standard output at once, or why not on standard error.
bool WriteStandardOutput(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    Complain("standard output", "cannot be written");
    return false;
  }
  return true;
}

void ComplainOfUsage(const UsageError& error) {
  std::fputs(("velk: " + TerminalSafe(error.Message) + "\n").c_str(), stderr);
}


// The chart goes to standard output for "-", or for a terminal or pipe
// named as it ("/dev/stdout"): no temporary can stand beside a device.
bool ChartToStandardOutput(const std::string& path) { return path == "-" || NamesStandardOutput(path); }

// The files the run reads, which the chart must never replace.
std::vector<FileIdentity> InputsOf(const Options& options) {
  std::vector<FileIdentity> inputs;
  for (const std::string& table : options.Tables)
    if (table != kStandardStreamName)
      if (std::optional<FileIdentity> identity = host::IdentityOf(table)) inputs.push_back(*identity);
  if (options.Sky.ProfilePath)
    if (std::optional<FileIdentity> identity = host::IdentityOf(*options.Sky.ProfilePath)) inputs.push_back(*identity);
  return inputs;
}

// The writer's words, but the system's for a folder, as velk has always
// said it.
std::string OutputRefusalText(const OutputRefusal& refusal) {
  return refusal.Type == OutputRefusal::Kind::IsDirectory ? "Is a directory" : refusal.Reason;
}

// Whether a file the run writes (a "chart", a "table") may be written, or
// on standard error why not.
bool OutputAllowed(const std::string& path, const Options& options, const char* kind) {
  if (const OutputRefusal refusal = CheckOutput(path, InputsOf(options), kind); refusal.Refused()) {
    Complain(path, OutputRefusalText(refusal));
    return false;
  }
  return true;
}

// The text to such a file through the writer that replaces only what the
// user named and never an input, or on standard error why not.
bool WriteOutput(const std::string& path, const std::string& text, const Options& options, const char* kind) {
  if (const OutputRefusal refusal = WriteOutputFile(path, text, InputsOf(options), "velk", kind); refusal.Refused()) {
    Complain(path, OutputRefusalText(refusal));
    return false;
  }
  return true;
}

// The chart to standard output or to its file, or on standard error why
// not.
bool WriteChart(const Options& options, const std::string& chart) {
  if (ChartToStandardOutput(options.ChartPath)) return WriteStandardOutput(chart);
  return WriteOutput(options.ChartPath, chart, options, "chart");
}

// The chart's line of a table, its rows in the order of elevation.
ChartSeries SeriesOf(const TableReport& report) {
  const std::vector<ElevationRow>& rows = report.Values->Rows;
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&rows](size_t a, size_t b) { return rows[a].Elevation < rows[b].Elevation; });
  ChartSeries line{report.Name, LabelOf(report), {}, {}, {}};
  for (const size_t i : order) {
    line.Elevations.push_back(rows[i].Elevation);
    line.TotalTemperature.push_back(rows[i].TotalTemperature);
    line.GainOverTemperature.push_back(report.System ? (*report.System)[i].SystemGainOverTemperature
                                                     : rows[i].GainOverTemperature);
  }
  return line;
}

// A sweep's report of each computed table: every spacing's results, the
// system's too; a table some of whose values are not finite is refused as
// a table is.
std::vector<SweepReport> SweepsOf(const Options& options, const std::vector<std::vector<TableRun>>& outcomes,
                                  const std::vector<TableReport>& reports, bool& refused) {
  std::vector<SweepReport> sweeps;
  size_t next = 0;
  for (const std::vector<TableRun>& runs : outcomes) {
    for (const TableRun& run : runs) {
      const TableReport& report = reports[next++];
      if (!report.Values || !run.Array) continue;
      SweepReport sweep;
      sweep.Name = report.Name;
      sweep.Label = LabelOf(report);
      sweep.FrequencyMHz = report.FrequencyMHz;
      sweep.ElementMaxGain = run.Array->ElementMaxGain;
      sweep.Results = run.Array->Spacings;
      for (size_t i = 0; i < sweep.Results.size(); ++i) sweep.Spacings.push_back(options.Array->SpacingText(i));
      bool finite = true;
      if (options.System) sweep.System.emplace();
      for (const ArraySpacingResults& results : sweep.Results) {
        std::optional<std::vector<SystemRow>> system;
        if (options.System) system = SystemRows(results.Results, ChainOf(options));
        finite = finite && AllFinite(results.Results, system);
        if (system) sweep.System->push_back(std::move(*system));
      }
      if (!finite) {
        Complain(report.Name, "the results are not finite numbers: a gain or a temperature is out of range");
        refused = true;
        continue;
      }
      sweeps.push_back(std::move(sweep));
    }
  }
  return sweeps;
}

// The spacing's G/T at each --at elevation, one line per elevation and
// table, against the spacing; the spacing along the chart is the one the
// sweep varies (across, where both do, a line for each value up).
std::vector<ChartSeries> SweepSeries(const Options& options, const std::vector<SweepReport>& sweeps) {
  const ArrayOptions& array = *options.Array;
  const bool acrossVaries = array.Across && array.Across->Values.size() > 1;
  const size_t ups = array.Up ? array.Up->Values.size() : 1;
  const size_t lines = acrossVaries ? ups : 1;
  std::vector<ChartSeries> series;
  for (const SweepReport& sweep : sweeps) {
    const std::vector<ElevationRow>& rows = sweep.Results.front().Results.Rows;
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t line = 0; line < lines; ++line) {
        ChartSeries chart;
        chart.Name = sweep.Name;
        chart.Label = sweep.Label + " at " + ElevationText(rows[r].Elevation) +
                      (acrossVaries && array.Up ? ", " + array.Up->Texts[line] + " up" : "");
        for (size_t i = 0; i < sweep.Results.size(); ++i) {
          if (acrossVaries && i % ups != line) continue;
          chart.Elevations.push_back(acrossVaries ? array.Across->Values[i / ups] : array.Up->Values[i]);
          chart.TotalTemperature.push_back(sweep.Results[i].Results.Rows[r].TotalTemperature);
          chart.GainOverTemperature.push_back(sweep.System ? (*sweep.System)[i][r].SystemGainOverTemperature
                                                           : sweep.Results[i].Results.Rows[r].GainOverTemperature);
        }
        series.push_back(std::move(chart));
      }
    }
  }
  return series;
}

int RunSweep(const Options& options, const Sky& sky, const std::vector<std::vector<TableRun>>& outcomes,
             const std::vector<TableReport>& reports, bool refused) {
  const std::vector<SweepReport> sweeps = SweepsOf(options, outcomes, reports, refused);
  const std::string settings = SettingsInWords(sky, SettingsOf(options));
  std::string out;
  switch (options.Format) {
    case OutputFormat::Json:
      out = SweepJson(sweeps, sky, options.System ? std::optional<ReceiverChain>(ChainOf(options)) : std::nullopt);
      break;
    case OutputFormat::Csv:
      out = SweepCsv(sweeps, options.System);
      break;
    case OutputFormat::Text:
      out = SweepText(sweeps, options.System, settings);
      break;
  }
  if (!WriteStandardOutput(out)) return 1;
  if (!options.ChartPath.empty() && !sweeps.empty()) {
    const ArrayOptions& array = *options.Array;
    const bool metres = (array.Across && array.Across->Values.size() > 1) ? array.Across->Metres : array.Metres();
    const std::vector<ChartSeries> series = SweepSeries(options, sweeps);
    if (!WriteChart(options, SvgChart(series, options.System, settings, SpacingAxis(series, metres)))) return 1;
  }
  return refused ? 1 : 0;
}

// The array's table, of the one table's one spacing, through the writer
// that replaces only what the user named and never an input.
bool WriteArrayTable(const Options& options, const std::vector<std::vector<TableRun>>& outcomes) {
  const std::string& path = options.Array->TablePath;
  const TableRun* only = nullptr;
  size_t runs = 0;
  for (const std::vector<TableRun>& table : outcomes)
    for (const TableRun& run : table) {
      ++runs;
      if (run.Array) only = &run;
    }
  if (runs != 1) {
    Complain(path, "a NEC-2 output of several frequencies makes several arrays; choose one with --frequency");
    return false;
  }
  if (only == nullptr) return true;  // the table was refused, and said so
  return WriteOutput(path, ArrayTableText(*only, options), options, "table");
}

int Run(const Options& options, const Sky& sky) {
  UseBinaryStandardOutput();
  // A chart that would replace what it must not is refused before any
  // table is read, so that the refusal is all the run writes.
  const bool chartToOutput = !options.ChartPath.empty() && ChartToStandardOutput(options.ChartPath);
  if (options.Array && !options.Array->TablePath.empty() && !OutputAllowed(options.Array->TablePath, options, "table"))
    return 1;
  if (!options.ChartPath.empty() && !chartToOutput && !OutputAllowed(options.ChartPath, options, "chart")) return 1;
  if (const std::optional<UsageError> missing = FrequencyMissing(options)) {
    ComplainOfUsage(*missing);
    return 2;
  }
  std::vector<std::vector<TableRun>> outcomes;
  {
    ProgressCount progress(options.Tables.size(), StandardErrorIsTerminal());
    PatternChoice choice;
    if (options.FrequencyMegahertz) choice.FrequencyMHz = static_cast<double>(*options.FrequencyMegahertz);
    choice.Step = options.PatternStep;
    SkyAtFrequency skyAt;
    if (SkyOfEachResult(options)) {
      skyAt = [&options](double megahertz) -> std::variant<Sky, std::string> {
        std::variant<Sky, UsageError> made = MakeSky(options.Sky, static_cast<long double>(megahertz));
        if (const UsageError* error = std::get_if<UsageError>(&made)) return error->Message;
        return std::move(std::get<Sky>(made));
      };
    }
    outcomes = ComputeTables(options.Tables, sky, choice, options.Computation, options.Jobs,
                             [&progress](size_t done) { progress.Show(done); }, skyAt,
                             options.Array ? &*options.Array : nullptr);
  }
  // A frequency that only a NEC-2 output gives, missing: the command line's
  // fault, said before anything else (standard input's plain table is told
  // only once it was read).
  for (size_t t = 0; t < outcomes.size(); ++t)
    for (const TableRun& run : outcomes[t])
      if (run.NeedsFrequency) {
        if (const std::optional<std::string> option = FrequencyDependentOption(options))
          ComplainOfUsage(UsageError{*option + ": needs --frequency"});
        else
          ComplainOfUsage({"--spacing: metres need --frequency MHZ for " + options.Tables[t] +
                           ", which gives no frequency of its own"});
        return 2;
      }

  const ReceiverChain chain = ChainOf(options);
  std::vector<TableReport> reports;
  bool refused = false;
  std::optional<size_t> referenceReport;
  for (size_t t = 0; t < outcomes.size(); ++t) {
    const std::string& argument = options.Tables[t];
    const auto label = options.Labels.find(argument);
    for (TableRun& run : outcomes[t]) {
      // An array is named after its table, its layout and its spacing.
      if (options.Array)
        run.Name += " " + options.Array->LayoutText() +
                    (options.Sweep() || options.Array->Count() == 0 || options.Array->SpacingText(0).empty()
                         ? ""
                         : " " + options.Array->SpacingText(0));
      TableReport report;
      report.Name = run.Name;
      report.FrequencyMHz = run.FrequencyMHz;
      if (run.OwnSky) report.OwnSky.emplace(std::move(*run.OwnSky));
      // A label names each frequency of a sweep, with the frequency after
      // it as after the name; the reference of a sweep is its first. The
      // user's label wins over a NEC-2 output's own.
      if (label != options.Labels.end()) {
        report.Label = label->second + (run.Name.rfind(argument, 0) == 0 ? run.Name.substr(argument.size()) : "");
      } else {
        report.Label = run.Label;
      }
      if (options.Reference && argument == *options.Reference && !referenceReport) referenceReport = reports.size();
      for (const std::string& line : run.Warnings) Complain(report.Name, line);
      if (!run.Outcome) {
        report.Error = run.Refusal.empty() ? std::string() : run.Refusal.front();
        for (const std::string& line : run.Refusal) Complain(report.Name, line);
        refused = true;
      } else if (const TableResults* results = std::get_if<TableResults>(&*run.Outcome)) {
        report.Values = *results;
        if (options.System) report.System = SystemRows(*results, chain);
        report.Warnings = AverageGainWarnings(*results);
        if (run.Array && !run.Array->Resolved)
          report.Warnings.push_back("the array is wider than the integral resolves at the table's step: its values "
                                    "are approximate");
        if (const std::optional<UsageError> error = AddSourceNoise(report, options)) {
          // Standard input's plain table has no frequency of its own.
          if (!report.FrequencyMHz && !options.FrequencyMegahertz) {
            ComplainOfUsage(*error);
            return 2;
          }
          report.Values.reset();
          report.System.reset();
          report.Error = error->Message;
          Complain(report.Name, report.Error);
          refused = true;
        } else if (!AllFinite(*report.Values, report.System) || !SourcesFinite(report)) {
          report.Values.reset();
          report.System.reset();
          report.Error = "the results are not finite numbers: a gain or a temperature is out of range";
          Complain(report.Name, report.Error);
          refused = true;
        } else if (options.Strict && !report.Warnings.empty()) {
          // Refused for what the first warning says, which is its message.
          report.Values.reset();
          report.System.reset();
          report.Error = report.Warnings.front();
          Complain(report.Name, report.Error);
          refused = true;
        } else {
          for (const std::string& warning : report.Warnings) Complain(report.Name, warning);
        }
      } else {
        report.Error = TableErrorMessage(std::get<TableError>(*run.Outcome));
        Complain(report.Name, report.Error);
        refused = true;
      }
      reports.push_back(std::move(report));
    }
  }
  // A refused reference has been said once, as every refused table is; the
  // others are written without the differences.
  if (referenceReport) CompareWithReference(reports, *referenceReport);

  if (options.Sweep()) return RunSweep(options, sky, outcomes, reports, refused);
  if (!WriteStandardOutput(Output(options, sky, reports))) return 1;

  if (!options.ChartPath.empty()) {
    std::vector<ChartSeries> series;
    for (const TableReport& report : reports) {
      if (!report.Values) continue;
      series.push_back(SeriesOf(report));
    }
    // A run that computed no table leaves the chart that was there.
    if (!series.empty()) {
      if (!WriteChart(options, SvgChart(series, options.System, SettingsWords(options, sky)))) return 1;
    }
  }
  if (options.Array && !options.Array->TablePath.empty())
    if (!WriteArrayTable(options, outcomes)) return 1;
  return refused ? 1 : 0;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  if (const UsageError* error = std::get_if<UsageError>(&parsed)) {
    ComplainOfUsage(*error);
    return 2;
  }
  if (std::holds_alternative<ShowHelp>(parsed)) return WriteStandardOutput(HelpText()) ? 0 : 1;
  if (std::holds_alternative<ShowVersion>(parsed)) return WriteStandardOutput(VersionText()) ? 0 : 1;
  const Options& options = std::get<Options>(parsed);
  // The profile is read, and the atmosphere made, once, before any table.
  // A profile is bounded in points, but the memory for them may still not
  // be had: that is the run's failure, not a fault of the command line.
  std::optional<std::variant<Sky, UsageError>> sky;
  try {
    // A sky made at each result's frequency has none for the run: the
    // uniform one stands in, never computed with nor described.
    sky = SkyOfEachResult(options) ? Sky(options.Sky.Uniform) : MakeSky(options.Sky);
  } catch (const std::bad_alloc&) {
    Complain("--sky-profile: " + options.Sky.ProfilePath.value_or(""), "not enough memory");
    return 1;
  }
  if (const UsageError* error = std::get_if<UsageError>(&*sky)) {
    ComplainOfUsage(*error);
    return 2;
  }
  return Run(options, std::get<Sky>(*sky));
}

}  // namespace velk
