// A Compute from the open to the results, under the default floating-point
// environment, with the integration that the sky's kind calls for.
#include "analysis/compute_table.h"

#include <algorithm>
#include <memory>

#include "analysis/brightness_integration.h"
#include "analysis/gain_grid.h"
#include "analysis/refined_integration.h"
#include "analysis/slice_pipeline.h"
#include "analysis/source_noise.h"
#include "analysis/table_header.h"
#include "elementary/decibels.h"
#include "elementary/default_environment.h"

namespace velk {

namespace {

// A table that did not open, with the reason.
TableError CannotOpen(OpenStatus status) {
  TableError error{TableError::Kind::CannotOpen};
  error.Open = std::move(status);
  return error;
}

// How far below the efficiency the average gain may lie, beyond the
// integral's error, before the table is said to be wrong: the gains'
// rounding to hundredths of a dB and the modelling program's own
// integration of the power budget leave some tenths of a percent.
constexpr long double kEfficiencyMargin = 0.99L;

// The table read and integrated from the file's first byte; the caller
// opens and closes the file.
// With workers, the integration runs on a thread of its own beside the
// reading (SlicePipeline). Measured as whole processes, one step-1 table
// under the uniform sky, against the same build without it (medians of
// alternating runs on a shared machine of 15 processors): 0.88 x with the
// machine's load about its processor count, 0.88-0.98 x at twice that.
// With a grid, the samples are kept on it beside the integration.
TableOutcome IntegrateOpenTable(TokenFile& file, SliceIntegration& integration, ReadingProgress& progress,
                                unsigned workers, GainGrid* grid) {
  PatternSums sums;
  ResetSums(sums);
  std::optional<GainGridBeside> beside;
  if (grid) beside.emplace(integration);
  SliceIntegration& kept = beside ? static_cast<SliceIntegration&>(*beside) : integration;
  std::optional<SlicePipeline> pipeline;
  if (workers > 1) pipeline.emplace(kept);
  SliceIntegration& used = pipeline ? *pipeline : kept;
  if (std::optional<TableError> fault = ReadFarFieldTable(file, sums, used, progress)) return *fault;
  used.Finish(sums);
  if (grid) *grid = beside->Grid();
  std::variant<Results, TableError> results = ComputeResults(sums);
  if (auto* error = std::get_if<TableError>(&results)) return *error;
  return std::get<Results>(results);
}

// The uniform sky has the results screen's own integration, whose terms give
// the screen's last bits (the mean temperature of the horizon too is made
// under the default environment); a sky that varies with elevation has the
// integration of brightness by world elevation.
struct IntegrateForSky {
  TokenFile& File;
  ReadingProgress& Progress;
  unsigned Workers;
  GainGrid* Grid = nullptr;

  TableOutcome operator()(const UniformSky& uniform) const {
    UniformIntegration integration(uniform.SkyTemperature, uniform.EarthTemperature);
    return IntegrateOpenTable(File, integration, Progress, Workers, Grid);
  }
  TableOutcome operator()(const GalacticUniformSky& galactic) const { return (*this)(galactic.Uniform); }
  TableOutcome operator()(const ProfileSky& profile) const {
    BrightnessIntegration integration(profile.Profile, Workers);
    return IntegrateOpenTable(File, integration, Progress, Workers, Grid);
  }
  TableOutcome operator()(const Atmosphere& atmosphere) const {
    BrightnessIntegration integration(atmosphere, Workers);
    return IntegrateOpenTable(File, integration, Progress, Workers, Grid);
  }
};

// The refined integral of the grid against each kind of sky.
struct RefineForSky {
  const GainGrid& Grid;
  const std::vector<double>& Elevations;
  unsigned Workers;

  RefinedIntegral operator()(const UniformSky& uniform) const {
    return IntegrateUniform(Grid, Elevations, uniform.SkyTemperature, uniform.EarthTemperature);
  }
  RefinedIntegral operator()(const GalacticUniformSky& galactic) const { return (*this)(galactic.Uniform); }
  RefinedIntegral operator()(const ProfileSky& profile) const {
    return IntegrateBrightness(Grid, Elevations, ProfileBrightness(profile.Profile), nullptr, Workers);
  }
  RefinedIntegral operator()(const Atmosphere& atmosphere) const {
    return IntegrateBrightness(Grid, Elevations, AtmosphereBrightness(atmosphere), nullptr, Workers);
  }
};

// The efficiency as the request names it, or the header's fault.
std::optional<TableError> EfficiencyOf(const std::optional<long double>& header, const ComputeRequest& request,
                                       long double averageGain, long double& efficiency) {
  switch (request.Source) {
    case EfficiencySource::AverageGain:
      efficiency = averageGain;
      return std::nullopt;
    case EfficiencySource::Given:
      efficiency = request.Efficiency;
      return std::nullopt;
    case EfficiencySource::Table:
      break;
  }
  if (!header) return TableError{TableError::Kind::NoEfficiency};
  efficiency = *header;
  return std::nullopt;
}

// The sources' discs integrated over the interpolated pattern, and the sky
// where a source stands at each row's elevation.
void AddSources(TableResults& table, const GainGrid& grid, const Sky& sky, const ComputeRequest& request) {
  if (request.DiscDiameters.empty()) return;
  for (const long double diameter : request.DiscDiameters)
    table.DiscGains.push_back(DiscGainIntegral(grid, diameter / 2.0L));
  for (const ElevationRow& row : table.Rows) table.SourceSky.push_back(SkyWhereSourceStands(sky, row.Elevation));
}
// The brightness of each kind of sky by world elevation: the uniform sky
// too, for the integral of a factor.
struct BrightnessOfSky {
  std::unique_ptr<ElevationBrightness> operator()(const UniformSky& uniform) const {
    return std::make_unique<UniformBrightness>(uniform.SkyTemperature, uniform.EarthTemperature);
  }
  std::unique_ptr<ElevationBrightness> operator()(const GalacticUniformSky& galactic) const {
    return (*this)(galactic.Uniform);
  }
  std::unique_ptr<ElevationBrightness> operator()(const ProfileSky& profile) const {
    return std::make_unique<ProfileBrightness>(profile.Profile);
  }
  std::unique_ptr<ElevationBrightness> operator()(const Atmosphere& atmosphere) const {
    return std::make_unique<AtmosphereBrightness>(atmosphere);
  }
};

// The table read onto its grid, with the screen's check on the same
// samples: the reading's maximum is the boresight's own gain.
std::optional<TableError> ReadOntoGrid(TokenFile& file, PatternSums& sums, GainGridCollector& collector,
                                       ReadingProgress& progress) {
  ResetSums(sums);
  if (std::optional<TableError> fault = ReadFarFieldTable(file, sums, collector, progress)) return fault;
  file.Close();
  if (!(sums.MaxGain == sums.BoresightGain)) return TableError{TableError::Kind::Boresight};
  return std::nullopt;
}

// Each elevation's row from its pattern temperature: the total temperature
// at the table's efficiency and loss, and G/T at its maximum.
void AddRefinedRows(TableResults& table, const std::vector<RefinedRow>& rows) {
  for (const RefinedRow& row : rows) {
    const long double total = TotalTemperatureOf(row.PatternTemperature, table.Efficiency, table.LossTemperature);
    table.Rows.push_back({row.Elevation, row.PatternTemperature, total, ToDecibels(table.MaxGain / total), row.Error});
  }
}

TableResultsOutcome RefinedTable(TokenFile& file, const std::optional<long double>& header, const Sky& sky,
                                 const ComputeRequest& request, ReadingProgress& progress, unsigned workers) {
  PatternSums sums;
  GainGridCollector collector;
  if (std::optional<TableError> fault = ReadOntoGrid(file, sums, collector, progress)) return *fault;
  const std::vector<double> elevations = request.Elevations.empty() ? ScreenElevations() : request.Elevations;
  const RefinedIntegral integral = std::visit(RefineForSky{collector.Grid(), elevations, workers}, sky.Model());

  TableResults table{};
  table.Method = Integration::Refined;
  table.StepSize = sums.StepSize;
  table.AverageGain = integral.AverageGain;
  table.AverageGainDecibels = ToDecibels(integral.AverageGain);
  table.AverageGainError = integral.AverageGainError;
  table.MaxGain = sums.MaxGain;
  table.MaxGainDecibels = ToDecibels(sums.MaxGain);
  table.Source = request.Source;
  if (std::optional<TableError> fault = EfficiencyOf(header, request, integral.AverageGain, table.Efficiency))
    return *fault;
  table.PhysicalTemperature = request.PhysicalTemperature;
  table.LossTemperature = LossTemperatureOf(table.Efficiency, table.PhysicalTemperature);
  AddRefinedRows(table, integral.Rows);
  table.AverageGainAboveOne = table.AverageGain - table.AverageGainError > 1.0L;
  table.AverageGainBelowEfficiency = request.Source != EfficiencySource::AverageGain &&
                                     table.AverageGain + table.AverageGainError < table.Efficiency * kEfficiencyMargin;
  AddSources(table, collector.Grid(), sky, request);
  return table;
}

ArrayOutcome ArrayTable(TokenFile& file, const std::optional<long double>& header, const Sky& sky,
                        const ComputeRequest& request, const ArrayRequest& array, ReadingProgress& progress,
                        unsigned workers) {
  PatternSums sums;
  GainGridCollector collector;
  if (std::optional<TableError> fault = ReadOntoGrid(file, sums, collector, progress)) return *fault;
  const GainGrid& grid = collector.Grid();
  const std::vector<double> elevations = request.Elevations.empty() ? ScreenElevations() : request.Elevations;
  const std::unique_ptr<ElevationBrightness> brightness = std::visit(BrightnessOfSky{}, sky.Model());
  const ArraySweep sweep = IntegrateArray(grid, elevations, *brightness, array.Layout, array.Spacings, workers);
  const std::vector<ArrayIntegral>& integrals = sweep.Spacings;
  // The copy's own average gain, and the feed's share of the power.
  const RefinedIntegral& element = sweep.Element;
  const long double feed = FromDecibels(-array.FeedLossDecibels);
  long double elementEfficiency = 0.0L;
  if (std::optional<TableError> fault = EfficiencyOf(header, request, element.AverageGain, elementEfficiency))
    return *fault;

  ArrayResults results;
  results.ElementMaxGain = sums.MaxGain;
  results.Resolved = ArrayResolved(array.Layout, LargestSpacing(array.Spacings), grid.Step());
  for (const ArrayIntegral& integral : integrals) {
    ArraySpacingResults spacing{};
    TableResults& table = spacing.Results;
    table.Method = Integration::Refined;
    table.StepSize = sums.StepSize;
    table.AverageGain = element.AverageGain * feed;
    table.AverageGainDecibels = ToDecibels(table.AverageGain);
    table.AverageGainError = element.AverageGainError * feed;
    spacing.Scale = table.AverageGain / integral.Integral.AverageGain;
    table.MaxGain = spacing.Scale * integral.FactoredMaximum;
    table.MaxGainDecibels = ToDecibels(table.MaxGain);
    table.Source = request.Source;
    table.Efficiency = elementEfficiency * feed;
    table.PhysicalTemperature = request.PhysicalTemperature;
    table.LossTemperature = LossTemperatureOf(table.Efficiency, table.PhysicalTemperature);
    AddRefinedRows(table, integral.Integral.Rows);
    // What the copy's average gain says of its table.
    table.AverageGainAboveOne = element.AverageGain - element.AverageGainError > 1.0L;
    table.AverageGainBelowEfficiency =
        request.Source != EfficiencySource::AverageGain &&
        element.AverageGain + element.AverageGainError < elementEfficiency * kEfficiencyMargin;
    spacing.Lobe = integral.Lobe;
    results.Spacings.push_back(std::move(spacing));
  }
  if (array.WithGains && !results.Spacings.empty())
    results.Gains = ArrayGains(grid, array.Layout, array.Spacings.front(), results.Spacings.front().Scale);
  return results;
}

}  // namespace

namespace {

// The screen's results taken to the request's efficiency, with the sources
// over the grid read beside them.
TableResultsOutcome FromScreen(const TableOutcome& outcome, const std::optional<long double>& header,
                               const ComputeRequest& request, const GainGrid& grid, const Sky& sky) {
  if (const TableError* error = std::get_if<TableError>(&outcome)) return *error;
  const Results& results = std::get<Results>(outcome);
  long double efficiency = 0.0L;
  if (std::optional<TableError> fault = EfficiencyOf(header, request, results.AverageGain, efficiency)) return *fault;
  ComputeRequest made = request;
  if (request.Source == EfficiencySource::Table) made.Efficiency = efficiency;
  const DefaultFloatingPointEnvironment environment;
  TableResults table = FromScreenResults(results, made);
  AddSources(table, grid, sky, request);
  return table;
}

// The screen's Compute, the grid kept beside it where a source is asked for.
TableOutcome ScreenFile(std::string_view fileName, const Sky& sky, ReadingProgress& progress, LineEnds lineEnds,
                        unsigned workers, GainGrid* grid) {
  TokenFile file;
  if (OpenStatus status = file.Open(fileName, lineEnds); !status) return CannotOpen(std::move(status));
  const DefaultFloatingPointEnvironment environment;
  TableOutcome outcome = std::visit(IntegrateForSky{file, progress, workers, grid}, sky.Model());
  file.Close();
  return outcome;
}

TableOutcome ScreenText(std::string text, const Sky& sky, ReadingProgress& progress, LineEnds lineEnds,
                        unsigned workers, GainGrid* grid) {
  TokenFile file;
  file.OpenText(std::move(text), lineEnds);
  const DefaultFloatingPointEnvironment environment;
  TableOutcome outcome = std::visit(IntegrateForSky{file, progress, workers, grid}, sky.Model());
  file.Close();
  return outcome;
}

}  // namespace

TableOutcome ComputeTableFile(std::string_view fileName, const Sky& sky, ReadingProgress& progress,
                              LineEnds lineEnds, unsigned workers) {
  return ScreenFile(fileName, sky, progress, lineEnds, workers, nullptr);
}

TableOutcome ComputeTableText(std::string text, const Sky& sky, ReadingProgress& progress, LineEnds lineEnds,
                              unsigned workers) {
  return ScreenText(std::move(text), sky, progress, lineEnds, workers, nullptr);
}

namespace {

// The efficiency in a table's header, where it is asked for.
std::optional<long double> FileHeader(std::string_view fileName, const ComputeRequest& request, LineEnds lineEnds) {
  if (request.Source != EfficiencySource::Table) return std::nullopt;
  return TableEfficiency(fileName, lineEnds);
}
std::optional<long double> TextHeader(const std::string& text, const ComputeRequest& request, LineEnds lineEnds) {
  if (request.Source != EfficiencySource::Table) return std::nullopt;
  return TextEfficiency(text, lineEnds);
}

// read(file, header) on the table opened, in the default floating-point
// environment, from a file or from its text.
template <typename Outcome, typename Read>
Outcome ReadFile(std::string_view fileName, const ComputeRequest& request, LineEnds lineEnds, const Read& read) {
  const std::optional<long double> header = FileHeader(fileName, request, lineEnds);
  TokenFile file;
  if (OpenStatus status = file.Open(fileName, lineEnds); !status) return CannotOpen(std::move(status));
  const DefaultFloatingPointEnvironment environment;
  Outcome outcome = read(file, header);
  file.Close();
  return outcome;
}
template <typename Outcome, typename Read>
Outcome ReadText(std::string text, const ComputeRequest& request, LineEnds lineEnds, const Read& read) {
  const std::optional<long double> header = TextHeader(text, request, lineEnds);
  TokenFile file;
  file.OpenText(std::move(text), lineEnds);
  const DefaultFloatingPointEnvironment environment;
  Outcome outcome = read(file, header);
  file.Close();
  return outcome;
}

}  // namespace

TableResultsOutcome ComputeTableFile(std::string_view fileName, const Sky& sky, const ComputeRequest& request,
                                     ReadingProgress& progress, LineEnds lineEnds, unsigned workers) {
  if (request.Method == Integration::Screen) {
    const std::optional<long double> header = FileHeader(fileName, request, lineEnds);
    GainGrid grid;
    GainGrid* kept = request.DiscDiameters.empty() ? nullptr : &grid;
    return FromScreen(ScreenFile(fileName, sky, progress, lineEnds, workers, kept), header, request, grid, sky);
  }
  return ReadFile<TableResultsOutcome>(fileName, request, lineEnds, [&](TokenFile& file, const auto& header) {
    return RefinedTable(file, header, sky, request, progress, workers);
  });
}

TableResultsOutcome ComputeTableText(std::string text, const Sky& sky, const ComputeRequest& request,
                                     ReadingProgress& progress, LineEnds lineEnds, unsigned workers) {
  if (request.Method == Integration::Screen) {
    const std::optional<long double> header = TextHeader(text, request, lineEnds);
    GainGrid grid;
    GainGrid* kept = request.DiscDiameters.empty() ? nullptr : &grid;
    return FromScreen(ScreenText(std::move(text), sky, progress, lineEnds, workers, kept), header, request, grid,
                      sky);
  }
  return ReadText<TableResultsOutcome>(std::move(text), request, lineEnds, [&](TokenFile& file, const auto& header) {
    return RefinedTable(file, header, sky, request, progress, workers);
  });
}

ArrayOutcome ComputeArrayFile(std::string_view fileName, const Sky& sky, const ComputeRequest& request,
                              const ArrayRequest& array, ReadingProgress& progress, LineEnds lineEnds,
                              unsigned workers) {
  return ReadFile<ArrayOutcome>(fileName, request, lineEnds, [&](TokenFile& file, const auto& header) {
    return ArrayTable(file, header, sky, request, array, progress, workers);
  });
}

ArrayOutcome ComputeArrayText(std::string text, const Sky& sky, const ComputeRequest& request,
                              const ArrayRequest& array, ReadingProgress& progress, LineEnds lineEnds,
                              unsigned workers) {
  return ReadText<ArrayOutcome>(std::move(text), request, lineEnds, [&](TokenFile& file, const auto& header) {
    return ArrayTable(file, header, sky, request, array, progress, workers);
  });
}

}  // namespace velk
