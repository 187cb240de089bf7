// compute_file FILE [SKY EARTH]: one Compute command on FILE with the given
// sky and earth temperatures in kelvin (200 and 1000 unless given), drawn by
// the interactive program's own code on a screen in memory. Prints the 25
// rows of the screen the command leaves at its closing prompt, trailing
// blanks removed, and exits 0; for tests that compare whole screens.
#include <cstdio>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/offscreen_terminal.h"
#include "numbers/number_syntax.h"
#include "shell/compute_command.h"

namespace {

int Usage() {
  std::fputs("usage: compute_file FILE [SKY EARTH]\n", stderr);
  return 2;
}

// The temperatures in the program's own real syntax, within its limits.
std::optional<long double> Temperature(const char* text) {
  const std::optional<long double> value = velk::ParseReal(text);
  if (!value || !(*value > 0.0L && *value < 10000.0L)) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) return Usage();
  long double sky = 200.0L;
  long double earth = 1000.0L;
  if (argc == 4) {
    const std::optional<long double> s = Temperature(argv[2]);
    const std::optional<long double> e = Temperature(argv[3]);
    if (!s || !e) {
      std::fputs("compute_file: temperatures must be numbers above 0 and below 10000\n", stderr);
      return 2;
    }
    sky = *s;
    earth = *e;
  }

  velk::OffscreenTerminal terminal;
  velk::Console console(terminal);
  std::optional<velk::Screen> prompted;
  terminal.OnKeyWait = [&](const velk::Screen& screen) {
    if (!prompted) prompted = screen;
  };
  velk::RunCompute(console, argv[1], sky, earth);

  const velk::Screen& shown = prompted ? *prompted : terminal.Shown();
  std::string out;
  for (int row = 1; row <= shown.Rows(); ++row) out += velk::RowText(shown, row) + '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
