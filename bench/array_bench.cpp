// An array of copies of a synthetic step-2 table (bench/synthetic_table.h):
// a sweep of 100 spacings of a 2 x 2 array with G/T at four elevations,
// against one refined Compute of the table itself at the same elevations
// under the same sky, both from the file, both on every processor.
// Medians of three on a shared machine of 15 processors (load 1 to 3):
//   uniform sky:  one Compute 2.1 to 3.2 ms; the array, one spacing 10 to
//                 12 ms, 100 spacings 23 to 25 ms; taken in turn with the
//                 Compute, pair by pair (BM_ArraySweepOverCompute), 7.0 to
//                 7.7 times it (on the machine quiet: 1.5 ms, 5.6 ms, 12 to
//                 13 ms, 7.5 to 7.7 times; before the band was cut to the
//                 cells the horizon crosses and the whole cells' sums made
//                 without their terms, 25 times). As whole processes, the
//                 sweep (--array 2x2 --spacing 0.5:2.975:0.025wl,0.7wl
//                 --at 0,10,30,60) against --integration refined --compare
//                 --at 0,10,30,60: 3.2 to 3.7 times. Of a sweep's time some
//                 40 % goes to the whole cells' sums, 20 % to the band's
//                 points, 20 % to the side lobe, the rest to the setup;
//   atmosphere:   one Compute 26 to 28 ms; the array, 100 spacings 102 to
//                 128 ms (4.2 x).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "analysis/compute_table.h"
#include "bench/synthetic_table.h"

namespace {

class NoProgress final : public velk::ReadingProgress {
 public:
  void SliceStarted(int16_t) override {}
  void StepFound(int16_t) override {}
};

std::string TablePath() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("velk-array-bench-" + std::to_string(::getpid()));
  const std::filesystem::path path = folder / "step2.txt";
  if (!std::filesystem::exists(path)) {
    std::filesystem::create_directories(folder);
    const std::string text = velk::bench::SyntheticTable(2);
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  return path.string();
}

velk::ComputeRequest Request() {
  velk::ComputeRequest request;
  request.Method = velk::Integration::Refined;
  request.Elevations = {0.0, 10.0, 30.0, 60.0};
  return request;
}

unsigned Processors() { return std::max(1u, std::thread::hardware_concurrency()); }

// One refined Compute of the table under the sky.
void TimeCompute(benchmark::State& state, const velk::Sky& sky) {
  NoProgress progress;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        velk::ComputeTableFile(TablePath(), sky, Request(), progress, velk::LineEnds::kAny, Processors()));
}

void BM_RefinedCompute(benchmark::State& state) { TimeCompute(state, velk::Sky(velk::UniformSky{})); }
BENCHMARK(BM_RefinedCompute)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same under an atmosphere, whose refined integral takes the
// brightness at every point.
velk::Sky AtmosphereSky() { return velk::Sky(std::get<velk::Atmosphere>(velk::Atmosphere::Make(8.0L, 290.0L))); }

void BM_RefinedComputeAtmosphere(benchmark::State& state) { TimeCompute(state, AtmosphereSky()); }
BENCHMARK(BM_RefinedComputeAtmosphere)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 2 x 2 array's sweep of that many spacings, across and up together.
velk::ArrayRequest Sweep(int count) {
  velk::ArrayRequest array;
  array.Layout = {2, 2};
  for (int i = 0; i < count; ++i) array.Spacings.push_back({0.5 + 2.5 * i / count, 0.7 + 2.5 * i / count});
  return array;
}

// The sweep of state.range(0) spacings under the sky.
void TimeSweep(benchmark::State& state, const velk::Sky& sky) {
  const velk::ArrayRequest array = Sweep(static_cast<int>(state.range(0)));
  NoProgress progress;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        velk::ComputeArrayFile(TablePath(), sky, Request(), array, progress, velk::LineEnds::kAny, Processors()));
}

// Arguments: the spacings of the sweep.
void BM_ArraySweep(benchmark::State& state) { TimeSweep(state, velk::Sky(velk::UniformSky{})); }
BENCHMARK(BM_ArraySweep)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sweep of 100 spacings against one refined Compute, in turn, pair by
// pair: the machine's speed drifts (a quiet processor runs faster than
// fifteen busy ones), and the ratio is taken of neighbouring runs. The
// median ratio is the counter "x_compute"; the time is the sweep's.
void BM_ArraySweepOverCompute(benchmark::State& state) {
  const velk::Sky sky(velk::UniformSky{});
  const velk::ArrayRequest array = Sweep(100);
  NoProgress progress;
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(
        velk::ComputeTableFile(TablePath(), sky, Request(), progress, velk::LineEnds::kAny, Processors()));
    const auto middle = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(
        velk::ComputeArrayFile(TablePath(), sky, Request(), array, progress, velk::LineEnds::kAny, Processors()));
    const auto end = std::chrono::steady_clock::now();
    const double compute = std::chrono::duration<double>(middle - start).count();
    const double sweep = std::chrono::duration<double>(end - middle).count();
    ratios.push_back(sweep / compute);
    state.SetIterationTime(sweep);
  }
  std::sort(ratios.begin(), ratios.end());
  if (!ratios.empty()) state.counters["x_compute"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_ArraySweepOverCompute)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

void BM_ArraySweepAtmosphere(benchmark::State& state) { TimeSweep(state, AtmosphereSky()); }
BENCHMARK(BM_ArraySweepAtmosphere)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
