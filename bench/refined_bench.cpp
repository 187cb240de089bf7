// The refined integral of synthetic tables of step 1 and 2 (bench/
// synthetic_table.h) against a uniform sky and earth, at the 19 elevations
// 0, 5, ..., 90 and at the 91 elevations 0, 1, ..., 90, estimate included:
//  - the integral alone, from the gains already on their grid;
//  - the reading of the table into the grid, for the whole Compute's share;
//  - the integral against an atmosphere, which evaluates the brightness at
//    every point of every cell;
//  - the integral over a source's disc (the Sun's 0.5 degree, the Moon's
//    0.52) that a sun or moon row costs, against one more elevation of the
//    uniform integral (the difference of its 19 and 20 elevations).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/far_field_reader.h"
#include "analysis/gain_grid.h"
#include "analysis/refined_integration.h"
#include "bench/synthetic_table.h"
#include "elementary/default_environment.h"

namespace {

class NoProgress final : public velk::ReadingProgress {
 public:
  void SliceStarted(int16_t) override {}
  void StepFound(int16_t) override {}
};

std::string TablePath(int step) {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("velk-refined-bench-" + std::to_string(::getpid()));
  const std::filesystem::path path = folder / ("step" + std::to_string(step) + ".txt");
  if (!std::filesystem::exists(path)) {
    std::filesystem::create_directories(folder);
    const std::string text = velk::bench::SyntheticTable(step);
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  return path.string();
}

// The grid the collector makes of the table, or an empty one.
velk::GainGrid ReadGrid(int step) {
  velk::TokenFile file;
  if (!file.Open(TablePath(step))) return {};
  const velk::DefaultFloatingPointEnvironment environment;
  velk::PatternSums sums;
  velk::ResetSums(sums);
  velk::GainGridCollector collector;
  NoProgress progress;
  const bool read = !velk::ReadFarFieldTable(file, sums, collector, progress);
  file.Close();
  return read ? collector.Grid() : velk::GainGrid();
}

std::vector<double> Elevations(int count) {
  std::vector<double> elevations;
  for (int i = 0; i < count; ++i) elevations.push_back(90.0 * i / (count - 1));
  return elevations;
}

// Arguments: the step, the count of elevations.
void BM_RefinedUniform(benchmark::State& state) {
  const velk::GainGrid grid = ReadGrid(static_cast<int>(state.range(0)));
  if (grid.Step() == 0) return state.SkipWithError("the table could not be read");
  const std::vector<double> elevations = Elevations(static_cast<int>(state.range(1)));
  const velk::DefaultFloatingPointEnvironment environment;
  for (auto _ : state) benchmark::DoNotOptimize(velk::IntegrateUniform(grid, elevations, 200.0L, 1000.0L));
}
BENCHMARK(BM_RefinedUniform)
    ->Args({1, 19})
    ->Args({1, 20})
    ->Args({1, 91})
    ->Args({2, 19})
    ->Args({2, 20})
    ->Args({2, 91})
    ->Unit(benchmark::kMillisecond);

// Arguments: the step, the disc's diameter in hundredths of a degree.
void BM_DiscGainIntegral(benchmark::State& state) {
  const velk::GainGrid grid = ReadGrid(static_cast<int>(state.range(0)));
  if (grid.Step() == 0) return state.SkipWithError("the table could not be read");
  const long double radius = static_cast<long double>(state.range(1)) / 200.0L;
  const velk::DefaultFloatingPointEnvironment environment;
  for (auto _ : state) benchmark::DoNotOptimize(velk::DiscGainIntegral(grid, radius));
}
BENCHMARK(BM_DiscGainIntegral)->Args({1, 50})->Args({1, 52})->Args({2, 50})->Args({1, 500})->Unit(benchmark::kMicrosecond);

void BM_ReadIntoGrid(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadGrid(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ReadIntoGrid)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RefinedAtmosphere(benchmark::State& state) {
  const velk::GainGrid grid = ReadGrid(static_cast<int>(state.range(0)));
  if (grid.Step() == 0) return state.SkipWithError("the table could not be read");
  const std::vector<double> elevations = Elevations(static_cast<int>(state.range(1)));
  const velk::Atmosphere atmosphere = std::get<velk::Atmosphere>(velk::Atmosphere::Make(8.0L, 290.0L));
  const velk::AtmosphereBrightness brightness(atmosphere);
  const velk::DefaultFloatingPointEnvironment environment;
  for (auto _ : state) benchmark::DoNotOptimize(velk::IntegrateBrightness(grid, elevations, brightness));
}
BENCHMARK(BM_RefinedAtmosphere)->Args({1, 19})->Args({2, 19})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
