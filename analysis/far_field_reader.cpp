// The far-field table read slice by slice, every slice and row checked where
// it stands.
#include "analysis/far_field_reader.h"

namespace velk {

namespace {

constexpr int kHeaderLines = 9;
constexpr int kElevationLabelLength = 35;
constexpr int16_t kFirstElevation = -90;
constexpr int16_t kLastElevation = 90;
constexpr int16_t kFullTurn = 360;
constexpr int16_t kLargestStep = 3;
static_assert(TokenFile::kNoHundredths == SliceSamples::kNoHundredths);

// The reader's angles are 16-bit: a number outside that range keeps only
// its low 16 bits, so 65536 reads as 0.
int16_t Low16(int32_t value) { return static_cast<int16_t>(value); }

// A token that is no number, or a read error, ends the reading like a failed
// check, with the line of the file it happened on. Only for a file that
// Failed(): the check itself stays inline, four times a row.
TableError InputFault(const TokenFile& file) {
  const InputError& error = file.Error();
  TableError fault{error.Type == InputError::Kind::Format ? TableError::Kind::NotANumber
                                                          : TableError::Kind::ReadFailure};
  fault.Line = error.Line;
  fault.Token = error.Token;
  return fault;
}

TableError ElevationFault(int16_t expected) {
  TableError fault{TableError::Kind::Elevation};
  fault.Elevation = expected;
  return fault;
}

TableError StepSizeFault(int16_t read) {
  TableError fault{TableError::Kind::StepSize};
  fault.Step = read;
  return fault;
}

TableError AzimuthFault(int16_t elevation, int16_t read) {
  TableError fault{TableError::Kind::Azimuth};
  fault.Elevation = elevation;
  fault.Azimuth = read;
  return fault;
}

// The rows of one slice, at most 360 since the step is 1 or more. The very first row of the table is checked against
// azimuth 0 and turns the step from 0 to -1; the second row then supplies
// the step instead of being checked against it.
//
// The samples go to the integration once the slice's last row has been
// read. That is the same as adding each after its row: a check that fails
// further on drops the sums with everything added so far, and nothing looks
// at them before the table is complete.
std::optional<TableError> ReadRows(TokenFile& file, PatternSums& sums, SliceIntegration& integration,
                                   ReadingProgress& progress, int16_t elevation) {
  SliceSamples slice;
  slice.PatternElevation = elevation;
  int16_t azimuth = 0;
  while (azimuth < kFullTurn) {
    // The usual row is read whole, every token checked as the reads below
    // would (ReadPlainRow); its gain goes straight to its place, counting only
    // once Count takes it in. A row read whole has no token that fails, so
    // its checks below meet the same values in the same order.
    int32_t integer;
    const bool whole =
        file.ReadPlainRow(integer, slice.GainsDecibels[slice.Count], slice.GainHundredths[slice.Count]);
    if (!whole) {
      integer = file.ReadInteger();
      if (file.Failed()) return InputFault(file);
    }
    const int16_t read = Low16(integer);
    if (sums.StepSize < 0 && (read < 1 || read > kLargestStep)) return StepSizeFault(read);
    if (sums.StepSize >= 0 && read != azimuth) return AzimuthFault(elevation, read);
    if (sums.StepSize < 0) {
      azimuth = read;
      sums.StepSize = read;
      progress.StepFound(sums.StepSize);
    }

    if (!whole) {
      // The first two reals are dropped, but checked like the gain.
      file.SkipReal();
      if (file.Failed()) return InputFault(file);
      file.SkipReal();
      if (file.Failed()) return InputFault(file);

      // The gain goes straight to its place: held in a variable across the
      // calls below, it would be stored and loaded once more, and an
      // extended real is slow to store.
      slice.GainsDecibels[slice.Count] = file.ReadReal();
      if (file.Failed()) return InputFault(file);
      file.SkipLine();
    }
    slice.PatternAzimuths[slice.Count] = azimuth;
    ++slice.Count;

    azimuth = static_cast<int16_t>(azimuth + sums.StepSize);
    if (sums.StepSize == 0) sums.StepSize = -1;
  }
  integration.AddSlice(sums, slice);
  return std::nullopt;
}

}  // namespace

void SkipLines(TokenFile& file, int count) {
  for (int i = 0; i < count; ++i) file.SkipLine();
}

void SkipChars(TokenFile& file, int count) {
  for (int i = 0; i < count; ++i) file.SkipChar();
}

std::optional<TableError> ReadFarFieldTable(TokenFile& file, PatternSums& sums, SliceIntegration& integration,
                                            ReadingProgress& progress) {
  SkipLines(file, kHeaderLines);
  int16_t elevation = kFirstElevation;
  while (elevation <= kLastElevation) {
    progress.SliceStarted(elevation);
    SkipLines(file, 1);
    // The label is counted in characters as stored; a short line lends the
    // rest of the count from the next one, its line end included.
    SkipChars(file, kElevationLabelLength);
    const int16_t read = Low16(file.ReadInteger());
    if (file.Failed()) return InputFault(file);
    file.SkipLine();
    if (read != elevation) return ElevationFault(elevation);
    SkipLines(file, 1);
    if (auto fault = ReadRows(file, sums, integration, progress, elevation)) return fault;
    SkipLines(file, 1);
    elevation = static_cast<int16_t>(elevation + sums.StepSize);
  }
  return std::nullopt;
}

}  // namespace velk
