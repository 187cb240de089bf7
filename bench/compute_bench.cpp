// The Compute in-process (open, read, integrate, results) on synthetic
// tables of step 1, 2 and 3, and what each speed device of the reading and
// the integration gains, measured against the work it saves:
//  - the usual tokens found straight in the block: the same table with every
//    column behind 17 blanks, which has every token read byte by byte;
//  - the terms kept as two doubles: the same table with one gain per slice
//    thousands of dB down, which keeps the whole slice's terms extended;
//  - the gain memo: the conversion of a step-1 table's gains through it, by
//    their hundredths and by the exponential alone;
//  - the sides as two whole numbers per horizon: the side of every (sample,
//    antenna elevation) pair of a step-1 table from them and by comparing
//    the extended horizon;
//  - the temperature sums walked four entries side by side: a step-1 table's
//    1.2 million additions so and one entry's chain after another;
//  - the geometry made once: a step-1 table's horizons from the table and
//    by the formula;
//  - a brightness that varies with elevation: the Compute against a profile
//    (earth to sky within 0.001 degree of the horizon, the uniform model's
//    temperatures) and against an atmosphere, and the world elevations that
//    the profile's Compute makes the first time it meets a table's step.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "elementary/angles.h"
#include "analysis/compute_table.h"
#include "elementary/decibels.h"
#include "analysis/linear_gains.h"
#include "analysis/pattern_geometry.h"
#include "sky/world_elevations.h"
#include "bench/synthetic_table.h"

namespace {

using velk::bench::SyntheticGain;
using velk::bench::SyntheticTable;

class Tables {
 public:
  Tables() : folder_(std::filesystem::temp_directory_path() / ("velk-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    for (int step = 1; step <= 3; ++step) Write("step" + std::to_string(step), SyntheticTable(step));
    Write("long-separators", SyntheticTable(1, SyntheticGain, std::string(17, ' ')));
    Write("whole-terms", SyntheticTable(1, [](int e, int a) { return a == 7 ? -3500.0 : SyntheticGain(e, a); }));
  }
  ~Tables() { std::filesystem::remove_all(folder_); }

  std::string PathOf(const std::string& name) const { return (folder_ / (name + ".txt")).string(); }

 private:
  void Write(const std::string& name, const std::string& text) const {
    std::FILE* file = std::fopen(PathOf(name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }

  std::filesystem::path folder_;
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

void Compute(benchmark::State& state, const std::string& name) {
  const std::string path = TheTables().PathOf(name);
  velk::NoReadingProgress progress;
  for (auto _ : state) {
    const velk::TableOutcome outcome = velk::ComputeTableFile(path, velk::Sky(), progress);
    if (!std::holds_alternative<velk::Results>(outcome)) {
      state.SkipWithError("the table gave no results");
      break;
    }
  }
}

void BM_Compute(benchmark::State& state) { Compute(state, "step" + std::to_string(state.range(0))); }
BENCHMARK(BM_Compute)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void ComputeAgainst(benchmark::State& state, const velk::Sky& sky) {
  const std::string path = TheTables().PathOf("step" + std::to_string(state.range(0)));
  velk::NoReadingProgress progress;
  for (auto _ : state) {
    const velk::TableOutcome outcome = velk::ComputeTableFile(path, sky, progress);
    if (!std::holds_alternative<velk::Results>(outcome)) {
      state.SkipWithError("the table gave no results");
      break;
    }
  }
}

// The world elevations of the table's step are made before the timing
// starts, by the first Compute; BM_WorldElevations times that.
void BM_ComputeProfile(benchmark::State& state) {
  const velk::Sky step(velk::ProfileSky{
      "step", std::get<velk::SkyProfile>(velk::ParseSkyProfile("-90 1000\n-0.001 1000\n0.001 200\n90 200\n"))});
  ComputeAgainst(state, step);
}
BENCHMARK(BM_ComputeProfile)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ComputeAtmosphere(benchmark::State& state) {
  const velk::Sky atmosphere(std::get<velk::Atmosphere>(velk::Atmosphere::Make(8.0L, 290.0L)));
  ComputeAgainst(state, atmosphere);
}
BENCHMARK(BM_ComputeAtmosphere)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_WorldElevations(benchmark::State& state) {
  for (auto _ : state) {
    const velk::WorldElevations elevations(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(elevations.Run(0, 0));
  }
}
BENCHMARK(BM_WorldElevations)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ComputeTokensByteByByte(benchmark::State& state) { Compute(state, "long-separators"); }
BENCHMARK(BM_ComputeTokensByteByByte)->Unit(benchmark::kMillisecond);

void BM_ComputeWholeTerms(benchmark::State& state) { Compute(state, "whole-terms"); }
BENCHMARK(BM_ComputeWholeTerms)->Unit(benchmark::kMillisecond);

// The gains of a step-1 table, one slice at a time.
std::vector<std::vector<long double>> StepOneGains() {
  std::vector<std::vector<long double>> slices;
  for (int e = -90; e <= 90; ++e) {
    std::vector<long double> slice;
    for (int a = 0; a < 360; ++a) {
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", SyntheticGain(e, a));
      slice.push_back(std::strtold(text, nullptr));
    }
    slices.push_back(slice);
  }
  return slices;
}

void BM_GainsThroughTheMemo(benchmark::State& state) {
  const auto slices = StepOneGains();
  long double linear[360];
  for (auto _ : state) {
    velk::LinearGains memo;
    for (const auto& slice : slices) memo.Convert(slice.data(), 360, linear);
    benchmark::DoNotOptimize(linear);
  }
}
BENCHMARK(BM_GainsThroughTheMemo)->Unit(benchmark::kMillisecond);

// The same gains as the reader gives them, whole numbers of hundredths.
void BM_GainsByTheirHundredths(benchmark::State& state) {
  std::vector<std::vector<int32_t>> slices;
  for (int e = -90; e <= 90; ++e) {
    std::vector<int32_t> slice;
    for (int a = 0; a < 360; ++a) slice.push_back(static_cast<int32_t>(std::lround(SyntheticGain(e, a) * 100.0)));
    slices.push_back(slice);
  }
  long double linear[360];
  const long double unused[360] = {};
  for (auto _ : state) {
    velk::LinearGains memo;
    for (const auto& slice : slices) memo.Convert(slice.data(), unused, 360, linear);
    benchmark::DoNotOptimize(linear);
  }
}
BENCHMARK(BM_GainsByTheirHundredths)->Unit(benchmark::kMillisecond);

void BM_GainsByTheExponential(benchmark::State& state) {
  const auto slices = StepOneGains();
  long double linear[360];
  for (auto _ : state) {
    for (const auto& slice : slices)
      for (int a = 0; a < 360; ++a) linear[a] = velk::FromDecibels(slice[a]);
    benchmark::DoNotOptimize(linear);
  }
}
BENCHMARK(BM_GainsByTheExponential)->Unit(benchmark::kMillisecond);

void BM_SidesFromWholeNumbers(benchmark::State& state) {
  const velk::PatternGeometry& geometry = velk::PatternGeometry::Get();
  for (auto _ : state) {
    int sky = 0;
    for (int i = 0; i < velk::kAntennaElevationCount; ++i)
      for (int16_t e = -90; e <= 90; ++e)
        for (int16_t a = 0; a < 360; ++a) sky += geometry.SideOf(a, i, e) == velk::kSky;
    benchmark::DoNotOptimize(sky);
  }
}
BENCHMARK(BM_SidesFromWholeNumbers)->Unit(benchmark::kMillisecond);

void BM_SidesByComparingHorizons(benchmark::State& state) {
  const velk::PatternGeometry& geometry = velk::PatternGeometry::Get();
  for (auto _ : state) {
    int sky = 0;
    for (int i = 0; i < velk::kAntennaElevationCount; ++i)
      for (int16_t e = -90; e <= 90; ++e) {
        const long double x = e;
        for (int16_t a = 0; a < 360; ++a) sky += geometry.Horizon(a, i) < x;
      }
    benchmark::DoNotOptimize(sky);
  }
}
BENCHMARK(BM_SidesByComparingHorizons)->Unit(benchmark::kMillisecond);

// The additions of a step-1 table's temperature sums, from terms of one
// slice reused for every slice and kept as the integration keeps them, two
// doubles each: every entry's terms in sample order, with the entries'
// chains one after another or four at once.
struct SliceTerms {
  double High[360][velk::kSideCount];
  double Low[360][velk::kSideCount];
  SliceTerms() {
    for (int j = 0; j < 360; ++j)
      for (int side = 0; side < velk::kSideCount; ++side) {
        High[j][side] = 1.0 + 0.001 * (j * 3 + side);
        Low[j][side] = 1e-20 * side;
      }
  }
  long double operator()(int j, int side) const { return static_cast<long double>(High[j][side]) + Low[j][side]; }
};

void BM_TemperatureSumsOneChainAfterAnother(benchmark::State& state) {
  const velk::PatternGeometry& geometry = velk::PatternGeometry::Get();
  const SliceTerms terms;
  for (auto _ : state) {
    long double sums[velk::kAntennaElevationCount] = {};
    for (int16_t e = -90; e <= 90; ++e)
      for (int i = 0; i < velk::kAntennaElevationCount; ++i) {
        long double sum = sums[i];
        for (int16_t a = 0; a < 360; ++a) sum = terms(a, geometry.SideOf(a, i, e)) + sum;
        sums[i] = sum;
      }
    benchmark::DoNotOptimize(sums);
  }
}
BENCHMARK(BM_TemperatureSumsOneChainAfterAnother)->Unit(benchmark::kMillisecond);

void BM_TemperatureSumsFourSideBySide(benchmark::State& state) {
  const velk::PatternGeometry& geometry = velk::PatternGeometry::Get();
  const SliceTerms terms;
  for (auto _ : state) {
    long double sums[velk::kAntennaElevationCount + 1] = {};  // 19 entries and one that is dropped
    for (int16_t e = -90; e <= 90; ++e)
      for (int i = 0; i < velk::kAntennaElevationCount; i += 4) {
        const int last = std::min(i + 3, velk::kAntennaElevationCount - 1);
        long double s0 = sums[i], s1 = sums[i + 1], s2 = sums[i + 2], s3 = sums[i + 3];
        for (int16_t a = 0; a < 360; ++a) {
          s0 = terms(a, geometry.SideOf(a, i, e)) + s0;
          s1 = terms(a, geometry.SideOf(a, i + 1, e)) + s1;
          s2 = terms(a, geometry.SideOf(a, i + 2, e)) + s2;
          s3 = terms(a, geometry.SideOf(a, last, e)) + s3;
        }
        sums[i] = s0, sums[i + 1] = s1, sums[i + 2] = s2, sums[i + 3] = s3;
      }
    benchmark::DoNotOptimize(sums);
  }
}
BENCHMARK(BM_TemperatureSumsFourSideBySide)->Unit(benchmark::kMillisecond);

void BM_HorizonsByTheFormula(benchmark::State& state) {
  for (auto _ : state) {
    long double sum = 0.0L;
    for (int16_t e = -90; e <= 90; ++e)
      for (int16_t a = 0; a < 360; ++a)
        for (int i = 0; i < velk::kAntennaElevationCount; ++i) sum += velk::HorizonElevation(a, 5 * i);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_HorizonsByTheFormula)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
