// The refined integral of synthetic tables of step 1 and 2 (bench/
// synthetic_table.h) against a uniform sky and earth, at the 19 elevations
// 0, 5, ..., 90 and at the 91 elevations 0, 1, ..., 90, estimate included:
//  - the integral alone, from the gains already on their grid;
//  - the reading of the table into the grid, for the whole Compute's share;
//  - the integral against an atmosphere and against a profile, which look
//    the brightness up at every point of every cell in its table, and the
//    same asking the brightness itself at every point;
//  - the integral over a source's disc (the Sun's 0.5 degree, the Moon's
//    0.52) that a sun or moon row costs, against one more elevation of the
//    uniform integral (the difference of its 19 and 20 elevations).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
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

// A profile of the kind the example holds: a sky rising towards the
// horizon, a step there and a ground mirroring it.
const velk::SkyProfile& BenchProfile() {
  static const velk::SkyProfile profile = std::get<velk::SkyProfile>(velk::ParseSkyProfile(
      "-90 261.8\n-60 256.3\n-30 240.2\n-20 221.9\n-10 186.5\n-5 160\n-1 140\n0 150\n0 150.3\n1 120\n"
      "5 60\n10 31.2\n20 17.8\n30 13.2\n60 8.8\n90 8\n"));
  return profile;
}

void BM_RefinedProfile(benchmark::State& state) {
  const velk::GainGrid grid = ReadGrid(static_cast<int>(state.range(0)));
  if (grid.Step() == 0) return state.SkipWithError("the table could not be read");
  const std::vector<double> elevations = Elevations(static_cast<int>(state.range(1)));
  const velk::ProfileBrightness brightness(BenchProfile());
  const velk::DefaultFloatingPointEnvironment environment;
  for (auto _ : state) benchmark::DoNotOptimize(velk::IntegrateBrightness(grid, elevations, brightness));
}
BENCHMARK(BM_RefinedProfile)->Args({1, 19})->Args({2, 19})->Unit(benchmark::kMillisecond);

// The same two integrals with the brightness asked at every point of both
// grids instead of looked up in its table, as they were made before it.
// Arguments: the step, 0 for the atmosphere or 1 for the profile. On a
// step-1 table, 19 elevations (medians of three, a loaded machine): the
// atmosphere 1,765 ms asked, 812 ms from its table; the profile 3,363 ms
// asked, 904 ms from its table.
void BM_RefinedBrightnessAsked(benchmark::State& state) {
  const velk::GainGrid grid = ReadGrid(static_cast<int>(state.range(0)));
  if (grid.Step() == 0) return state.SkipWithError("the table could not be read");
  const std::vector<double> elevations = Elevations(19);
  const velk::Atmosphere atmosphere = std::get<velk::Atmosphere>(velk::Atmosphere::Make(8.0L, 290.0L));
  const velk::AtmosphereBrightness clear(atmosphere);
  const velk::ProfileBrightness profile(BenchProfile());
  const velk::ElevationBrightness& brightness =
      state.range(1) == 0 ? static_cast<const velk::ElevationBrightness&>(clear) : profile;
  const velk::DefaultFloatingPointEnvironment environment;
  for (auto _ : state) {
    const velk::RefinedPattern fine(grid, velk::RefinedPattern::Use::Brightness);
    const velk::RefinedPattern coarse(grid.Coarsened(), velk::RefinedPattern::Use::Brightness);
    for (const double t : elevations) {
      benchmark::DoNotOptimize(fine.BrightnessIntegral(t, brightness));
      benchmark::DoNotOptimize(coarse.BrightnessIntegral(t, brightness));
    }
  }
}
BENCHMARK(BM_RefinedBrightnessAsked)->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
