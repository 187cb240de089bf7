#include "analysis/compute.h"

#include <cfenv>

#include "analysis/continue_prompt.h"
#include "analysis/far_field_reader.h"
#include "analysis/integration_table.h"
#include "analysis/pattern_sums.h"
#include "analysis/results_report.h"
#include "console/busy_span.h"
#include "console/colours.h"
#include "pattern_file/host_file_name.h"
#include "pattern_file/pattern_file.h"
#include "terminal/code_page_437.h"

namespace velk {

namespace {

// The sums and the report are defined for round-to-nearest on the full
// 64-bit significand with every exception masked, so that a zero total
// temperature or a gain beyond the extended range gives INF or NAN instead
// of a trap. The default environment is exactly that; whatever the caller
// had is put back afterwards.
class DefaultFloatingPointEnvironment {
 public:
  DefaultFloatingPointEnvironment() {
    std::fegetenv(&saved_);
    std::fesetenv(FE_DFL_ENV);
  }
  ~DefaultFloatingPointEnvironment() { std::fesetenv(&saved_); }
  DefaultFloatingPointEnvironment(const DefaultFloatingPointEnvironment&) = delete;
  DefaultFloatingPointEnvironment& operator=(const DefaultFloatingPointEnvironment&) = delete;

 private:
  std::fenv_t saved_;
};

void WriteFileNotFound(Console& console, const std::string& patternFileName) {
  console.MoveCursor(1, 3);
  console.WriteText("\"");
  console.WriteText(patternFileName);
  console.WriteText("\" file not found.");
  console.NewLine();
  console.NewLine();
  console.SetTextColour(kLightRed);
  console.WriteText("Only 8+3 DOS filenames can be used.");
  console.NewLine();
}

}  // namespace

void RunCompute(Console& console, const std::string& patternFileName, long double skyTemperature,
                long double earthTemperature) {
  // A read may block, or a line never end, and write nothing for ever: the
  // break must not wait for the next write (the closing prompt's key wait
  // takes it as any key wait does).
  const BusySpan busy(console);
  console.SetTextColour(kYellow);
  console.SetBackground(kBlack);
  console.ClearScreen();
  console.WriteText("Reading Far Field Pattern data.");
  console.NewLine();
  console.NewLine();

  PatternFile file;
  if (!file.Open(HostFileName(CodePage437TextToUtf8(patternFileName)))) {
    WriteFileNotFound(console, patternFileName);
    ShowContinuePrompt(console);
    return;
  }

  {
    const DefaultFloatingPointEnvironment environment;
    const IntegrationTable table(skyTemperature, earthTemperature);
    PatternSums sums;
    ResetSums(sums);
    const bool complete = ReadFarFieldTable(console, file, sums, table);
    file.Close();
    if (complete) ReportResults(console, sums);
  }
  ShowContinuePrompt(console);
}

}  // namespace velk
