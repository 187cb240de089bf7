// The results screen's layout and the messages of the faults, drawn from
// the values as they are.
#include "shell/results_screen.h"

#include "console/colours.h"
#include "numbers/number_format.h"
#include "shell/menu_layout.h"

namespace velk {

namespace {

// The one antenna elevation whose row is highlighted.
constexpr int kHighlightedElevation = 30;

void WriteAveragesLine(Console& console, const Results& results) {
  console.WriteText("average gain = ");
  console.WriteReal(results.AverageGain, 6, 3);
  console.WriteText("  (");
  console.WriteReal(results.AverageGainDecibels, 5, 2);
  console.WriteText(" dBi),   ");
  console.WriteText("maximum gain = ");
  console.WriteReal(results.MaxGain, 6, 3);
  console.WriteText("  (");
  console.WriteReal(results.MaxGainDecibels, 5, 2);
  console.WriteText(" dBi)");
  console.NewLine();
}

void WriteRow(Console& console, int elevation, const ResultsRow& row, long double lossTemperature) {
  console.WriteInteger(elevation, 3);
  console.WriteText(" deg.");
  console.WriteReal(row.PatternTemperature, 9, 1);
  console.WriteText(" K");
  console.WriteReal(lossTemperature, 7, 1);
  console.WriteText(" K");
  console.WriteReal(row.TotalTemperature, 9, 1);
  console.WriteText(" K");
  console.WriteReal(row.GainOverTemperature, 9, 2);
  console.WriteText(" dB");
  console.NewLine();
}

void WriteFileNotFound(Console& console, const std::string& fileName) {
  console.MoveCursor(1, 3);
  console.WriteText("\"");
  console.WriteText(fileName);
  console.WriteText("\" file not found.");
  console.NewLine();
  console.NewLine();
  console.SetTextColour(kLightRed);
  console.WriteText(kDosNameNote);
  console.NewLine();
}

}  // namespace

void ReportResults(Console& console, const Results& results) {
  console.ClearScreen();
  WriteAveragesLine(console, results);
  console.WriteText("            -----  temperature  -----");
  console.NewLine();
  console.WriteText("elevation   pattern    loss     total        G/T");
  console.NewLine();
  for (int i = 0; i < kAntennaElevationCount; ++i) {
    const int elevation = kAntennaElevationStep * i;
    console.SetTextColour(elevation == kHighlightedElevation ? kLightRed : kYellow);
    WriteRow(console, elevation, results.Rows[i], results.LossTemperature);
  }
}

std::string TableErrorMessage(const TableError& error) {
  switch (error.Type) {
    case TableError::Kind::CannotOpen:
      return error.Open.Reason;
    case TableError::Kind::Elevation:
      return "Error at elevation = " + FormatInteger(error.Elevation, 0);
    case TableError::Kind::StepSize:
      return "Invalid step size = " + FormatInteger(error.Step, 0);
    case TableError::Kind::Azimuth:
      return "Error at elevation = " + FormatInteger(error.Elevation, 0) + ",  azimuth = " +
             FormatInteger(error.Azimuth, 0);
    case TableError::Kind::NotANumber:
      return "Error in line " + FormatInteger(error.Line, 0) + ": \"" + error.Token + "\" is not a number.";
    case TableError::Kind::ReadFailure:
      return "Error reading the file at line " + FormatInteger(error.Line, 0) + ".";
    case TableError::Kind::Boresight:
      return "Error:  the maximum gain did not occur at elevation = 0 and azimuth = 0.";
  }
  return {};
}

void ReportTableError(Console& console, const TableError& error, const std::string& fileName) {
  switch (error.Type) {
    case TableError::Kind::CannotOpen:
      // Every reason a file did not open counts as a missing file here.
      WriteFileNotFound(console, fileName);
      return;
    case TableError::Kind::Boresight:
      // Row 5 stays empty between the last progress line and the message.
      console.NewLine();
      break;
    default:
      break;
  }
  console.NewLine();
  console.WriteText(TableErrorMessage(error));
  console.NewLine();
}

}  // namespace velk
