// The sums a Compute accumulates over the samples of a far-field table, from
// which the results take the average gain, the maximum gain and the pattern
// temperature of each antenna elevation, and the uniform sky and earth that
// the samples are integrated against.
#pragma once

#include <algorithm>
#include <cstdint>

#include "analysis/linear_gains.h"
#include "analysis/pattern_geometry.h"
#include "elementary/extended.h"

namespace velk {

struct PatternSums {
  // 0 before the first row, -1 until the second row gives the step, then the
  // table's step of 1, 2 or 3 degrees. Kept by the reader.
  int16_t StepSize;
  long double GainSum;        // sum of g * cos(e)
  long double MaxGain;        // largest linear gain
  long double BoresightGain;  // linear gain at e = 0, a = 0; NaN until seen
  // Entry i, antenna elevation 5 * i: sum of T * g * cos(e), with T the
  // brightness temperature the sample sees from the antenna at that
  // elevation.
  long double TemperatureSums[kAntennaElevationCount];
};

void ResetSums(PatternSums& sums);

// The rows of one slice, in file order: pattern elevation -90..90, pattern
// azimuths 0..359, gains in dBi. A gain comes as the whole number of
// hundredths of a dB that its token is (GainHundredths) or, where it is
// not one, kNoHundredths there and its value in GainsDecibels.
struct SliceSamples {
  static constexpr int kCapacity = 360;  // rows of a step-1 slice
  static constexpr int32_t kNoHundredths = LinearGains::kNoHundredths;
  SliceSamples() { std::fill(GainHundredths, GainHundredths + kCapacity, kNoHundredths); }
  // Sample j's gain in dBi, whichever way it came.
  long double GainDecibels(int j) const {
    return GainHundredths[j] == kNoHundredths ? GainsDecibels[j] : DecibelsOfHundredths(GainHundredths[j]);
  }

  int16_t PatternElevation = 0;
  int Count = 0;
  int16_t PatternAzimuths[kCapacity];
  int32_t GainHundredths[kCapacity];
  long double GainsDecibels[kCapacity];
};

// What the reader hands each complete slice to.
class SliceIntegration {
 public:
  virtual ~SliceIntegration() = default;
  virtual void AddSlice(PatternSums& sums, const SliceSamples& slice) = 0;
  // After the last slice of a complete table, before the sums are read: an
  // integration that spreads its work over threads completes the sums here.
  virtual void Finish(PatternSums&) {}
};

// The gain sums of a slice, shared by every brightness model: for each
// sample in order, GainSum = (w * g) + GainSum, the maximum by a strict
// comparison, and the boresight's gain (the last sample at e = 0, a = 0).
void AddGainSums(PatternSums& sums, const SliceSamples& slice, const long double* linearGains);

// The sky temperature above the horizon of the raised antenna, the earth
// temperature below it and their mean, (sky + earth) / 2, on it. Every
// sample adds ((T * g) * w) to each entry, the products in this order: the
// last digits of the results depend on it.
class UniformIntegration final : public SliceIntegration {
 public:
  UniformIntegration(long double skyTemperature, long double earthTemperature);

  void AddSlice(PatternSums& sums, const SliceSamples& slice) override;

  // Room after a slice's samples in the rows below, for the scans that take
  // 16 of them at a time.
  static constexpr int kRowLength = SliceSamples::kCapacity + 16;

 private:
  // The horizons' two whole numbers (PatternGeometry::SkyFrom and
  // OnHorizonAt) of the slice's azimuths in sample order, entry by entry:
  // every slice of a table has the azimuths of the one before, so they are
  // gathered again only when the azimuths differ.
  struct SampleThresholds {
    int Count = -1;
    int16_t Azimuths[SliceSamples::kCapacity];
    int16_t SkyFrom[kAntennaElevationCount][kRowLength];
    int16_t OnHorizonAt[kAntennaElevationCount][kRowLength];
  };

  void TakeAzimuths(const PatternGeometry& geometry, const SliceSamples& slice);

  long double temperatures_[kSideCount];  // indexed by Side
  LinearGains gains_;
  SampleThresholds thresholds_;
};

}  // namespace velk
