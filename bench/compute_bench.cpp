// The whole Compute command (open, read, integrate, report) on tables of
// step 1, 2 and 3 that it writes to a temporary folder first, on the
// in-memory terminal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "analysis/compute.h"
#include "console/console.h"
#include "tests/support/memory_terminal.h"
#include "tests/analysis/far_field_table.h"

namespace {

// A smooth main lobe at the boresight with a back lobe, so that the gains
// vary from row to row as in a real table and the maximum is at (0, 0).
double Gain(int elevation, int azimuth) {
  constexpr double kDegree = M_PI / 180.0;
  const double forward = std::cos(elevation * kDegree) * std::cos(azimuth * kDegree / 2.0);
  const double ripple = (elevation == 0 && azimuth == 0) ? 0.0 : 0.01 + 0.013 * ((azimuth * 7 + (elevation + 90) * 3) % 11);
  return 12.0 * forward * forward - 8.0 - ripple;
}

class Tables {
 public:
  Tables() : folder_(std::filesystem::temp_directory_path() / ("velk-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    for (int step = 1; step <= 3; ++step) {
      velk::testing::TableLayout layout = velk::testing::WithStep(step);
      layout.gain = Gain;
      velk::testing::WriteLines(PathOf(step), velk::testing::TableLines(layout));
    }
  }
  ~Tables() { std::filesystem::remove_all(folder_); }

  std::string PathOf(int step) const { return (folder_ / ("step" + std::to_string(step) + ".txt")).string(); }

 private:
  std::filesystem::path folder_;
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

void BM_Compute(benchmark::State& state) {
  const std::string path = TheTables().PathOf(static_cast<int>(state.range(0)));
  velk::MemoryTerminal terminal;
  velk::Console console(terminal);
  bool reported = false;
  terminal.OnKeyWait = [&]() {
    reported = terminal.Shown().At(1, 1).Character == 'a';  // "average gain = "
    return velk::KeyEvent{velk::KeyEvent::Kind::Character, ' '};
  };
  for (auto _ : state) {
    velk::RunCompute(console, path, 200.0L, 1000.0L);
    if (!reported) {
      state.SkipWithError("the table was not reported");
      break;
    }
  }
}
BENCHMARK(BM_Compute)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
