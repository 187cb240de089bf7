// synthetic_tables STEP COUNT FOLDER: writes COUNT far-field tables of the
// step into FOLDER as table-001.txt, ..., each with its own small ripple, for
// the whole-process timings of bench/whole_process.sh.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/synthetic_table.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: synthetic_tables STEP COUNT FOLDER\n", stderr);
    return 2;
  }
  const int step = std::atoi(argv[1]);
  const int count = std::atoi(argv[2]);
  if (step < 1 || step > 3 || count < 1) {
    std::fputs("synthetic_tables: STEP is 1, 2 or 3 and COUNT at least 1\n", stderr);
    return 2;
  }
  for (int n = 1; n <= count; ++n) {
    const std::string text = velk::bench::SyntheticTable(step, [n](int e, int a) {
      return velk::bench::SyntheticGain(e, a) - ((e == 0 && a == 0) ? 0.0 : 0.01 * (n % 7));
    });
    char name[32];
    std::snprintf(name, sizeof name, "/table-%03d.txt", n);
    std::FILE* file = std::fopen((std::string(argv[3]) + name).c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
      std::perror("synthetic_tables");
      return 1;
    }
  }
  return 0;
}
