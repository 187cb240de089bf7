// Reads a generated step-1 far-field table (65,893 lines, about 2.5 MB) with
// the calls the table reader makes, to keep the file layer well below the
// cost of the integration it feeds. With an argument, it also writes the
// table there, for comparing with other tools on the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "token_file/token_file.h"

namespace {

std::string StepOneTable() {
  std::string text;
  for (int i = 0; i < 9; ++i) text += "header line " + std::to_string(i) + "\r\n";
  char line[96];
  for (int elevation = -90; elevation <= 90; ++elevation) {
    text += "\r\n";
    std::snprintf(line, sizeof line, "                 Elevation angle = %d deg.\r\n", elevation);
    text += line;
    text += " Azimuth      V dB      H dB    Tot dB\r\n";
    for (int azimuth = 0; azimuth < 360; ++azimuth) {
      const double vertical = -0.01 * ((azimuth * 37 + elevation * 11) % 3000);
      const double horizontal = -0.01 * ((azimuth * 53 + elevation * 7) % 4000);
      std::snprintf(line, sizeof line, "%5d     %7.2f   %7.2f   %7.2f\r\n", azimuth, vertical, horizontal,
                    vertical > horizontal ? vertical : horizontal);
      text += line;
    }
    text += "\r\n";
  }
  return text;
}

std::string WriteTable(const std::string& path) {
  const std::string text = StepOneTable();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return path;
}

void ReadStepOneTable(benchmark::State& state, const std::string& path) {
  long double sum = 0;
  for (auto _ : state) {
    velk::TokenFile file;
    if (!file.Open(path)) {
      state.SkipWithError("cannot open the generated table");
      return;
    }
    for (int i = 0; i < 9; ++i) file.SkipLine();
    for (int elevation = -90; elevation <= 90; ++elevation) {
      file.SkipLine();
      for (int i = 0; i < 35; ++i) file.SkipChar();
      benchmark::DoNotOptimize(file.ReadInteger());
      file.SkipLine();
      file.SkipLine();
      for (int azimuth = 0; azimuth < 360; ++azimuth) {
        benchmark::DoNotOptimize(file.ReadInteger());
        file.SkipReal();
        file.SkipReal();
        sum += file.ReadReal();
        file.SkipLine();
      }
      file.SkipLine();
    }
    if (file.Failed()) state.SkipWithError("the generated table did not read cleanly");
    file.Close();
  }
  benchmark::DoNotOptimize(sum);
}

// The same table read as the table reader reads it now: each row whole
// where it can be.
void ReadStepOneTableByRows(benchmark::State& state, const std::string& path) {
  long double sum = 0;
  for (auto _ : state) {
    velk::TokenFile file;
    if (!file.Open(path)) {
      state.SkipWithError("cannot open the generated table");
      return;
    }
    for (int i = 0; i < 9; ++i) file.SkipLine();
    for (int elevation = -90; elevation <= 90; ++elevation) {
      file.SkipLine();
      for (int i = 0; i < 35; ++i) file.SkipChar();
      benchmark::DoNotOptimize(file.ReadInteger());
      file.SkipLine();
      file.SkipLine();
      for (int azimuth = 0; azimuth < 360; ++azimuth) {
        int32_t integer;
        long double gain = 0.0L;
        int32_t hundredths;
        // The few rows near a block's end are read by the single calls.
        if (file.ReadPlainRow(integer, gain, hundredths)) {
          if (hundredths != velk::TokenFile::kNoHundredths) sum += hundredths;
        } else {
          integer = file.ReadInteger();
          file.SkipReal();
          file.SkipReal();
          gain = file.ReadReal();
          file.SkipLine();
        }
        benchmark::DoNotOptimize(integer);
        sum += gain;
      }
      file.SkipLine();
    }
    if (file.Failed()) state.SkipWithError("the generated table did not read cleanly");
    file.Close();
  }
  benchmark::DoNotOptimize(sum);
}

}  // namespace

int main(int argc, char** argv) {
  char directory[] = "/tmp/velk-bench-XXXXXX";
  if (mkdtemp(directory) == nullptr) return 1;
  const std::string path = WriteTable(std::string(directory) + "/3D.txt");
  if (argc > 1 && argv[1][0] != '-') {
    WriteTable(argv[1]);
    argv[1] = argv[0];
    --argc;
    ++argv;
  }
  benchmark::RegisterBenchmark("ReadStepOneTable", ReadStepOneTable, path)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ReadStepOneTableByRows", ReadStepOneTableByRows, path)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(path.c_str());
  rmdir(directory);
  return 0;
}
