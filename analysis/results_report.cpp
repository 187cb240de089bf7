#include "analysis/results_report.h"

#include "analysis/angles.h"
#include "analysis/decibels.h"
#include "console/colours.h"

namespace velk {

namespace {

// Four times the stored pi (exact), the temperature given to the antenna's
// losses, and the one antenna elevation whose row is highlighted.
constexpr long double kFourPi = 4.0L * kPi;
constexpr long double kLossPhysicalTemperature = 290.0L;
constexpr int kHighlightedElevation = 30;

struct Row {
  long double PatternTemperature;
  long double LossTemperature;
  long double TotalTemperature;
  long double GainOverTemperature;
};

void WriteAveragesLine(Console& console, long double averageGain, long double maxGain) {
  console.WriteText("average gain = ");
  console.WriteReal(averageGain, 6, 3);
  console.WriteText("  (");
  console.WriteReal(ToDecibels(averageGain), 5, 2);
  console.WriteText(" dBi),   ");
  console.WriteText("maximum gain = ");
  console.WriteReal(maxGain, 6, 3);
  console.WriteText("  (");
  console.WriteReal(ToDecibels(maxGain), 5, 2);
  console.WriteText(" dBi)");
  console.NewLine();
}

// A total temperature of zero or below leaves no logarithm: the ratio is
// infinite or negative. The default floating-point environment has every
// exception masked, so that comes out as INF or NAN in its field and the rest
// of the screen is written as usual.
Row ComputeRow(const PatternSums& sums, int index, long double stepAngle, long double averageGain) {
  Row row{};
  row.PatternTemperature = (((stepAngle * stepAngle) * sums.TemperatureSums[index]) / kFourPi) / averageGain;
  row.LossTemperature = (1.0L - averageGain) * kLossPhysicalTemperature;
  row.TotalTemperature = (row.PatternTemperature * averageGain) + row.LossTemperature;
  row.GainOverTemperature = ToDecibels(sums.MaxGain / row.TotalTemperature);
  return row;
}

void WriteRow(Console& console, int elevation, const Row& row) {
  console.WriteInteger(elevation, 3);
  console.WriteText(" deg.");
  console.WriteReal(row.PatternTemperature, 9, 1);
  console.WriteText(" K");
  console.WriteReal(row.LossTemperature, 7, 1);
  console.WriteText(" K");
  console.WriteReal(row.TotalTemperature, 9, 1);
  console.WriteText(" K");
  console.WriteReal(row.GainOverTemperature, 9, 2);
  console.WriteText(" dB");
  console.NewLine();
}

}  // namespace

void ReportResults(Console& console, const PatternSums& sums) {
  // Exact comparison: both values come from the same linear gain when the
  // maximum lies at the boresight, ties included.
  if (!(sums.MaxGain == sums.BoresightGain)) {
    console.NewLine();
    console.NewLine();
    console.WriteText("Error:  the maximum gain did not occur at elevation = 0 and azimuth = 0.");
    console.NewLine();
    return;
  }

  const long double stepAngle = ToRadians(sums.StepSize);
  const long double averageGain = ((stepAngle * stepAngle) * sums.GainSum) / kFourPi;

  console.ClearScreen();
  WriteAveragesLine(console, averageGain, sums.MaxGain);
  console.WriteText("            -----  temperature  -----");
  console.NewLine();
  console.WriteText("elevation   pattern    loss     total        G/T");
  console.NewLine();

  for (int i = 0; i < kAntennaElevationCount; ++i) {
    const int elevation = kAntennaElevationStep * i;
    console.SetTextColour(elevation == kHighlightedElevation ? kLightRed : kYellow);
    WriteRow(console, elevation, ComputeRow(sums, i, stepAngle, averageGain));
  }
}

}  // namespace velk
