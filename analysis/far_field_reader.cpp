#include "analysis/far_field_reader.h"

#include <cstdint>

namespace velk {

namespace {

constexpr int kHeaderLines = 9;
constexpr int kElevationLabelLength = 35;
constexpr int16_t kFirstElevation = -90;
constexpr int16_t kLastElevation = 90;
constexpr int16_t kFullTurn = 360;
constexpr int16_t kLargestStep = 3;

// The reader's angles are 16-bit: a number outside that range keeps only
// its low 16 bits, so 65536 reads as 0.
int16_t Low16(int32_t value) { return static_cast<int16_t>(value); }

// Every message below starts at column 1 of the row below the cursor and
// ends with a line end; the numbers take exactly their own width.

// A token that is no number, or a read error, ends the reading like a failed
// check, with the line of the file it happened on.
bool ReportedInputError(Console& console, const PatternFile& file) {
  if (!file.Failed()) return false;
  const InputError& error = file.Error();
  console.NewLine();
  if (error.kind == InputError::Kind::Format) {
    console.WriteText("Error in line ");
    console.WriteInteger(error.Line, 0);
    console.WriteText(": \"");
    console.WriteText(error.Token);
    console.WriteText("\" is not a number.");
  } else {
    console.WriteText("Error reading the file at line ");
    console.WriteInteger(error.Line, 0);
    console.WriteText(".");
  }
  console.NewLine();
  return true;
}

void WriteElevationError(Console& console, int16_t elevation) {
  console.NewLine();
  console.WriteText("Error at elevation = ");
  console.WriteInteger(elevation, 0);
  console.NewLine();
}

void WriteStepSizeError(Console& console, int16_t step) {
  console.NewLine();
  console.WriteText("Invalid step size = ");
  console.WriteInteger(step, 0);
  console.NewLine();
}

void WriteAzimuthError(Console& console, int16_t elevation, int16_t azimuth) {
  console.NewLine();
  console.WriteText("Error at elevation = ");
  console.WriteInteger(elevation, 0);
  console.WriteText(",  azimuth = ");
  console.WriteInteger(azimuth, 0);
  console.NewLine();
}

void WriteElevationProgress(Console& console, int16_t elevation) {
  console.MoveCursor(1, 4);
  console.WriteText("elevation = ");
  console.WriteInteger(elevation, 0);
  console.ClearToEndOfLine();
}

// The rows of one slice. The very first row of the table is checked against
// azimuth 0 and turns the step from 0 to -1; the second row then supplies
// the step instead of being checked against it.
//
// The samples go to the sums once the slice's last row has been read. That
// is the same as adding each after its row: a check that fails further on
// drops the sums with everything added so far, and nothing looks at them
// before the table is complete.
bool ReadRows(Console& console, PatternFile& file, PatternSums& sums, const IntegrationTable& table,
              int16_t elevation) {
  SliceSamples slice;
  slice.PatternElevation = elevation;
  int16_t azimuth = 0;
  while (azimuth < kFullTurn) {
    const int16_t read = Low16(file.ReadInteger());
    if (ReportedInputError(console, file)) return false;
    if (sums.StepSize < 0 && (read < 1 || read > kLargestStep)) {
      WriteStepSizeError(console, read);
      return false;
    }
    if (sums.StepSize >= 0 && read != azimuth) {
      WriteAzimuthError(console, elevation, read);
      return false;
    }
    if (sums.StepSize < 0) {
      azimuth = read;
      sums.StepSize = read;
      console.MoveCursor(1, 3);
      console.WriteText("step size = ");
      console.WriteInteger(sums.StepSize, 0);
    }

    // The first two reals are dropped, but checked like the gain.
    file.SkipReal();
    if (ReportedInputError(console, file)) return false;
    file.SkipReal();
    if (ReportedInputError(console, file)) return false;

    if (slice.Count == SliceSamples::kCapacity) {  // cannot happen with a step of 1 or more; stay in bounds
      AddSlice(sums, table, slice);
      slice.Count = 0;
    }
    // The gain goes straight to its place: held in a variable across the
    // calls below, it would be stored and loaded once more, and an extended
    // real is slow to store. It counts only once Count takes it in.
    slice.GainsDecibels[slice.Count] = file.ReadReal();
    if (ReportedInputError(console, file)) return false;
    file.SkipLine();
    slice.PatternAzimuths[slice.Count] = azimuth;
    ++slice.Count;

    azimuth = static_cast<int16_t>(azimuth + sums.StepSize);
    if (sums.StepSize == 0) sums.StepSize = -1;
  }
  AddSlice(sums, table, slice);
  return true;
}

}  // namespace

void SkipLines(PatternFile& file, int count) {
  for (int i = 0; i < count; ++i) file.SkipLine();
}

void SkipChars(PatternFile& file, int count) {
  for (int i = 0; i < count; ++i) file.SkipChar();
}

bool ReadFarFieldTable(Console& console, PatternFile& file, PatternSums& sums, const IntegrationTable& table) {
  SkipLines(file, kHeaderLines);
  int16_t elevation = kFirstElevation;
  while (elevation <= kLastElevation) {
    WriteElevationProgress(console, elevation);
    SkipLines(file, 1);
    // The label is counted in characters as stored; a short line lends the
    // rest of the count from the next one, its line end included.
    SkipChars(file, kElevationLabelLength);
    const int16_t read = Low16(file.ReadInteger());
    if (ReportedInputError(console, file)) return false;
    file.SkipLine();
    if (read != elevation) {
      WriteElevationError(console, elevation);
      return false;
    }
    SkipLines(file, 1);
    if (!ReadRows(console, file, sums, table, elevation)) return false;
    SkipLines(file, 1);
    elevation = static_cast<int16_t>(elevation + sums.StepSize);
  }
  return true;
}

}  // namespace velk
